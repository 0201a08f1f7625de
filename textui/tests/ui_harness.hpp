#pragma once
// A text interface on the headless backend with a fake clock, for tests.
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "textui/cp437.hpp"
#include "textui/headless.hpp"
#include "textui/ui.hpp"

namespace textui::testing {

struct UiHarness {
  explicit UiHarness(std::string_view script = {}, HeadlessConfig config = {},
                     int32_t startHundredths = 12 * 360000)
      : clock(platform::Date{2026, 12, 22, 2}, startHundredths), term(clock, script, config), ui(term) {}

  // Cells of the model, as UTF-8.
  std::string text(int row, int col, int length) const {
    std::string bytes;
    for (int c = col; c < col + length; ++c) bytes += static_cast<char>(ui.screen.at(row, c).ch);
    return cp437ToUtf8(bytes);
  }
  uint8_t attr(int row, int col) const { return ui.screen.at(row, col).attr; }

  platform::FakeClock clock;
  HeadlessBackend term;
  Ui ui;
};

constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

}  // namespace textui::testing
