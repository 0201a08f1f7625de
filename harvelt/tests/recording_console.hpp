#pragma once
// A Console for tests: records everything written and plays scripted keys.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "harvelt/console.hpp"
#include "textui/screen.hpp"

namespace harvelt::testing {

class RecordingConsole final : public Console {
 public:
  // Everything written, with "\n" for a line end, "\r" for a carriage return
  // and "\b" for a backspace.
  std::string transcript;
  std::vector<int> colours;
  // Keys handed out by readKey(); keyWaiting() reports one only after it has
  // been asked `pollsBeforeKey` times.
  std::deque<int> keys;
  int pollsBeforeKey = 0;
  int polls = 0;
  bool isInteractive = true;
  // Runs at every key test, with the number of earlier tests: lets a test
  // change the world between two messages.
  std::function<void(int)> onKeyTest;

  void setColour(int attr) override { colours.push_back(attr); }
  void write(std::string_view text) override { transcript.append(text); }
  void endLine() override { transcript.push_back('\n'); }
  void carriageReturn() override { transcript.push_back('\r'); }
  void backspace() override { transcript.push_back('\b'); }
  void clearToEndOfLine() override {}
  void clearScreen() override {}
  void gotoRowCol(int, int) override {}
  void setWindow(int, int) override {}
  bool keyWaiting() override {
    if (onKeyTest) onKeyTest(polls);
    return !keys.empty() && polls++ >= pollsBeforeKey;
  }
  int readKey() override {
    if (keys.empty()) return 0;
    int key = keys.front();
    keys.pop_front();
    return key;
  }
  void flushKeys() override { keys.clear(); }
  bool interactive() const override { return isInteractive; }
  const textui::Screen& screen() const override { return screen_; }

  // The lines shown, split at line ends and carriage returns, with the
  // spinner's turning characters (a character and a backspace) left out.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string current;
    for (size_t i = 0; i < transcript.size(); ++i) {
      char c = transcript[i];
      if (i + 1 < transcript.size() && transcript[i + 1] == '\b') {
        ++i;
        continue;
      }
      if (c == '\n' || c == '\r') {
        out.push_back(current);
        current.clear();
      } else {
        current.push_back(c);
      }
    }
    if (!current.empty()) out.push_back(current);
    return out;
  }
  // How often the spinner turned.
  size_t spins() const {
    size_t n = 0;
    for (char c : transcript) n += c == '\b';
    return n;
  }
  bool shows(std::string_view text) const { return transcript.find(text) != std::string::npos; }

 private:
  textui::Screen screen_;
};

}  // namespace harvelt::testing
