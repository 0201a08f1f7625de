#pragma once
// The character chart: a one-row picker for the characters 128 to 255, opened
// from the line editor. Where the bar was is kept from one opening to the next.
#include <cstdint>
#include <optional>

#include "textui/ui.hpp"

namespace textui {

struct CharChartState {
  static constexpr int kFirstChar = 128;
  static constexpr int kLastChar = 255;
  static constexpr int kShown = 69;  // characters visible at once, columns 6 to 74
  int firstShown = kFirstChar;
  int bar = kFirstChar;  // the character under the bar
};

// Runs the chart over the screen (saved and restored). colourChart: COLOR=YES
// on a colour display. Returns the chosen character, or nothing for Esc.
std::optional<uint8_t> charChart(Ui& ui, CharChartState& state, bool colourChart);

}  // namespace textui
