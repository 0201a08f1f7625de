#pragma once
// A HostConfigDialog that answers the name questions from a list and keeps
// what was shown, for the patcher's tests and its fuzz target.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pyxconf/host_config.hpp"

namespace pyxconf::testing {

class ScriptedDialog final : public HostConfigDialog {
 public:
  std::deque<std::optional<std::string>> answers;  // nothing stands for Esc
  std::vector<std::string> notices;
  std::vector<std::string> shown;    // "n name" per template listed
  std::vector<std::string> renamed;  // "n name" per new name
  int asked = 0, refused = 0, escapes = 0;

  void notice(std::string_view text) override { notices.emplace_back(text); }
  void templateShown(int n, std::string_view name) override {
    shown.push_back(std::to_string(n) + " " + std::string(name));
  }
  void templateRenamed(int n, std::string_view name) override {
    renamed.push_back(std::to_string(n) + " " + std::string(name));
  }
  std::optional<std::string> askTemplateName(int) override {
    ++asked;
    if (answers.empty()) return std::string("NONAME");  // a question the test did not expect
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void nameRefused() override { ++refused; }
  void escapePressed() override { ++escapes; }
};

}  // namespace pyxconf::testing
