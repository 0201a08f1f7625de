#pragma once
// A text interface on the headless backend with a fake clock, blinking off
// as the program's start-up leaves it, for the tests of PYXLET's screens.
#include <cstdint>
#include <string_view>

#include "platform/clock.hpp"
#include "textui/headless.hpp"
#include "textui/ui.hpp"

namespace pyxlet::testing {

struct HeadlessSession {
  explicit HeadlessSession(std::string_view script = {}, bool blind = false)
      : clock(platform::Date{2026, 12, 22, 2}, 12 * 360000), term(clock, script), ui(term) {
    textui::setBlink(ui, false);
    ui.blindSupport = blind;
  }
  platform::FakeClock clock;
  textui::HeadlessBackend term;
  textui::Ui ui;
};

constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

}  // namespace pyxlet::testing
