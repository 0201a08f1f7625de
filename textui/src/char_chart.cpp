/*
 * Lets the user pick a character from a one-row strip by moving a highlighted bar, and returns its
 * byte, or nothing on Esc. The strip is a window onto a longer range: moveBar changes the bar,
 * keepBarInView slides the window after it, and drawChart paints both.
 */
#include "textui/char_chart.hpp"

#include <algorithm>
#include <string>

#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
#include "textui/keys.hpp"

namespace textui {

namespace {

constexpr int kTop = 6, kLeft = 3, kBottom = 10, kRight = 78;
constexpr int kCharRow = 8, kCharCol = 6;
// This is the frame's bottom row, so the code number has to be drawn after the frame.
constexpr int kCodeRow = 10, kCodeCol = 38;
using State = CharChartState;

// Limits the bar first, then slides the window just far enough: a bar one past the right end
// becomes the last cell shown. The final clamp also corrects a start position handed in by the
// caller.
void keepBarInView(State& s) {
  s.bar = std::clamp(s.bar, State::kFirstChar, State::kLastChar);
  if (s.bar < s.firstShown) s.firstShown = s.bar;
  if (s.bar >= s.firstShown + State::kShown) s.firstShown = s.bar - State::kShown + 1;
  s.firstShown = std::clamp(s.firstShown, State::kFirstChar, State::kLastChar - State::kShown + 1);
}

void drawChart(Ui& ui, const State& s, bool colourChart) {
  const uint8_t plain = attributeOf({0, 15});
  const uint8_t bar = colourChart ? attributeOf({15, 4}) : attributeOf({15, 0});
  for (int i = 0; i < State::kShown; ++i) {
    const int ch = s.firstShown + i;
    ui.screen.set(kCharRow, kCharCol + i, Cell{static_cast<uint8_t>(ch), ch == s.bar ? bar : plain});
  }
  printAt(ui, kCodeRow, kCodeCol, "[" + std::to_string(s.bar) + "]", {0, 15});
  const int barCol = kCharCol + s.bar - s.firstShown;
  // With blindSupport the real cursor sits on the bar and follows it.
  if (ui.blindSupport) {
    setCursor(ui, kCharRow, barCol);
    showCursor(ui, true);
  } else {
    showCursor(ui, false);
  }
}

// Moves the bar by one chart key; false for a key the chart does not know.
bool moveBar(Ui& ui, State& s, int k) {
  const bool atFirst = s.bar == State::kFirstChar;
  const bool atLast = s.bar == State::kLastChar;
  if (k == key::wait(key::Home)) {
    s.bar = s.firstShown = State::kFirstChar;
  } else if (k == key::wait(key::End)) {
    s.bar = State::kLastChar;
    s.firstShown = State::kLastChar - State::kShown + 1;
  } else if (k == key::wait(key::Right) || k == key::wait(key::Down)) {
    if (atLast) beep(ui); else ++s.bar;
  } else if (k == key::wait(key::Left) || k == key::wait(key::Up)) {
    if (atFirst) beep(ui); else --s.bar;
  } else if (k == key::Tab) {
    // May overshoot the range; keepBarInView below pulls the bar back to the end without a beep,
    // unlike the arrow keys.
    s.bar += 10;
  } else if (k == key::wait(key::ShiftTab)) {
    s.bar -= 10;
  } else {
    return false;
  }
  keepBarInView(s);
  return true;
}

}  // namespace

// The caller's state is changed directly, so the bar's place survives even when Esc returns no
// character.
std::optional<uint8_t> charChart(Ui& ui, CharChartState& state, bool colourChart) {
  // The field's cursor stays hidden once the chart is gone; the field shows
  // it again itself.
  showCursor(ui, false);
  const ScreenScope scope(ui);
  keepBarInView(state);
  using Chosen = std::optional<uint8_t>;
  Dialog<Chosen> chart;
  chart.draw = [&state, colourChart](Ui& u) {
    frame(u, {kTop, kLeft, kBottom, kRight}, colourChart ? 1 : 0, "", "");
    // The chart's first two rows are repeated below it while it is open.
    for (int r = 0; r < 2; ++r)
      for (int c = 1; c <= Screen::kCols; ++c)
        u.screen.set(kBottom + 1 + r, c, u.screen.at(kTop + r, c));
    drawChart(u, state, colourChart);
  };
  chart.onKey = [&state, colourChart](Ui& u, int k) {
    if (k == key::Esc) return Outcome<Chosen>::leave(std::nullopt);
    if (k == key::Enter) return Outcome<Chosen>::leave(static_cast<uint8_t>(state.bar));
    // An unknown key leaves the state alone, so the chart is repainted unchanged and stays open.
    moveBar(u, state, k);
    drawChart(u, state, colourChart);
    return Outcome<Chosen>::stay();
  };
  return runDialog(ui, chart);
}

}  // namespace textui
