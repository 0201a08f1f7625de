/*
 * Draws one of four glyphs and steps back so that the next write covers it; spinnerPos cycles from
 * 1 to 4, and other values restart at 1.
 */
#include "harvelt/spinner.hpp"

#include <string_view>

namespace harvelt {

namespace {
constexpr std::string_view kSpinnerCycle = "-\\|/";
}

void spinner(RunState& state) {
  int pos = state.spinnerPos;
  if (pos < 1 || pos > 4) pos = 1;
  state.console.write(kSpinnerCycle.substr(static_cast<size_t>(pos - 1), 1));
  state.console.backspace();
  state.spinnerPos = pos % 4 + 1;
}

void resetSpinner(RunState& state) { state.spinnerPos = 1; }

}  // namespace harvelt
