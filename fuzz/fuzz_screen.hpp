#pragma once
// What the screen targets share: a terminal that only plays input events,
// and the decoding of fuzz bytes into keys and mouse actions. See
// fuzz/README.md.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/clock.hpp"
#include "textui/backend.hpp"
#include "textui/headless.hpp"
#include "textui/key_notation.hpp"

namespace pyxfuzz {

// The key events of a script in the key notation ("<Esc><F1>x").
inline std::vector<textui::InputEvent> keyEvents(std::string_view script) {
  std::vector<textui::InputEvent> out;
  for (const textui::ScriptItem& item : textui::parseKeyScript(script))
    if (const auto* e = std::get_if<textui::InputEvent>(&item)) out.push_back(*e);
  return out;
}

// The events of fuzz bytes: a byte below 0xC0 is a key of the table; from
// 0xC0 on it is a mouse event (bits 0-1: left press, release, right press,
// move) at the cell the next two bytes give.
inline std::vector<textui::InputEvent> eventsOf(std::string_view bytes, const std::vector<textui::InputEvent>& keys,
                                                int rows) {
  using textui::InputEvent;
  std::vector<InputEvent> out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned b = static_cast<unsigned char>(bytes[i]);
    if (b < 0xC0) {
      out.push_back(keys[b % keys.size()]);
      continue;
    }
    const int row = i + 1 < bytes.size() ? 1 + static_cast<unsigned char>(bytes[i + 1]) % rows : 1;
    const int col = i + 2 < bytes.size() ? 1 + static_cast<unsigned char>(bytes[i + 2]) % 80 : 1;
    i += 2;
    switch (b & 3) {
      case 0: out.push_back(InputEvent::mouse(1, row, col, true)); break;
      case 2: out.push_back(InputEvent::mouse(2, row, col, true)); break;
      default: out.push_back(InputEvent::mouse(0, row, col, false)); break;
    }
  }
  return out;
}

// A terminal that only plays events: no frames are kept (screens present at
// every key wait, and building a frame each time would cost more than the
// screen itself). When the events run out it starts them over (repeat), or
// answers Esc a few times and then ends the session with ScriptExhausted.
class EventTerminal final : public textui::Backend {
 public:
  struct Options {
    int rows = 25;
    bool mouse = true;
    bool repeat = false;  // play the events again and again
    int escapes = 8;      // Esc keys after the events (without repeat)
    int idlePolls = 20;   // timed waits still answered after those
  };
  EventTerminal(platform::Clock& clock, std::vector<textui::InputEvent> events, Options options)
      : clock_(clock), events_(std::move(events)), options_(options) {}

  int rows() const override { return options_.rows; }
  bool colourDisplay() const override { return true; }
  bool mouseAvailable() const override { return options_.mouse; }
  void present(const textui::Screen&) override {}
  std::optional<textui::InputEvent> poll(int timeoutMs) override {
    if (options_.repeat && next_ == events_.size()) next_ = 0;
    // Events come apart in time, as a user makes them: a look between two
    // finds nothing, so a drain of the input takes one event, not all.
    gap_ = !gap_;
    if (gap_ && next_ > 0 && next_ < events_.size()) {
      clock_.sleepMs(std::max(timeoutMs, 10));
      return std::nullopt;
    }
    if (next_ < events_.size()) return events_[next_++];
    if (escapes_ < options_.escapes) {
      ++escapes_;
      return textui::InputEvent::key(27);
    }
    if (timeoutMs >= 0 && ++idlePolls_ < options_.idlePolls) {
      clock_.sleepMs(timeoutMs);
      return std::nullopt;
    }
    throw textui::ScriptExhausted("fuzz session over");
  }
  void bell() override {}
  void suspend() override {}
  void resume() override {}
  platform::Clock& clock() override { return clock_; }

 private:
  platform::Clock& clock_;
  std::vector<textui::InputEvent> events_;
  Options options_;
  size_t next_ = 0;
  bool gap_ = true;
  int escapes_ = 0;
  int idlePolls_ = 0;
};

}  // namespace pyxfuzz
