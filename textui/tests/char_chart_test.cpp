/*
 * Scripted keys drive the chart through a UiHarness, and the tests check the value returned, the
 * CharChartState left behind and the frames drawn. A script with a closing Enter or Esc lets
 * charChart return; one that runs out makes it throw ScriptExhausted, with the open chart as the
 * last frame. The state belongs to the caller, so a second call goes on where the first one
 * stopped.
 */
#include "textui/char_chart.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

std::string repeat(std::string_view key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// The chart runs from 128 to 255 and shows 69 codes at a time. 68 steps right therefore reach 196
// with the row unmoved, the 69th scrolls it to start at 129, and End shows 187 to 255. Tab moves
// by 10 and is held at the ends without a beep, while an arrow key pressed at an end beeps.
TEST(CharChart, KeysMoveTheBarAndChoose) {
  struct Row {
    std::string keys;
    int chosen;  // -1: nothing
    int bar, firstShown, beeps;
  } rows[] = {
      {"<Enter>", 128, 128, 128, 0},
      {"<Right><Down><Enter>", 130, 130, 128, 0},
      {"<Right><Left><Up><Enter>", 128, 128, 128, 1},
      {"<End><Enter>", 255, 255, 187, 0},
      {"<End><Right><Enter>", 255, 255, 187, 1},
      {"<End><Home><Enter>", 128, 128, 128, 0},
      {"<Tab><Tab><Enter>", 148, 148, 128, 0},
      {repeat("<Tab>", 13) + "<Enter>", 255, 255, 187, 0},
      {"<End><S-Tab><Enter>", 245, 245, 187, 0},
      {"<Tab><S-Tab><S-Tab><Enter>", 128, 128, 128, 0},
      {repeat("<Right>", 68) + "<Enter>", 196, 196, 128, 0},
      {repeat("<Right>", 69) + "<Enter>", 197, 197, 129, 0},
      {"<Right><Esc>", -1, 129, 128, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    UiHarness h(r.keys);
    CharChartState state;
    const std::optional<uint8_t> got = charChart(h.ui, state, true);
    EXPECT_EQ(got ? int{*got} : -1, r.chosen);
    EXPECT_EQ(state.bar, r.bar);
    EXPECT_EQ(state.firstShown, r.firstShown);
    EXPECT_EQ(h.term.bells(), r.beeps);
  }
}

TEST(CharChart, DrawsTheRowTheBarAndTheCode) {
  struct Row {
    bool colour;
    uint8_t barAttr, frameBack;
  } rows[] = {{true, attr(15, 4), 1}, {false, attr(15, 0), 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.colour);
    UiHarness h("<End><Left><Left>");
    setBlink(h.ui, false);
    CharChartState state;
    // The script ends while the chart waits: the last frame shows it open
    // (leaving by the exception put the screen model back).
    EXPECT_THROW(charChart(h.ui, state, r.colour), ScriptExhausted);
    const Frame& f = h.term.lastFrame();
    EXPECT_EQ(f.textAt(8, 6, 1), "╗");  // 187
    EXPECT_EQ(static_cast<uint8_t>(f.bytes[7][73]), 255);
    // Column 6 shows code 187, so 253 stands at column 6 + 66 = 72, which is index 71 because
    // bytes counts from 0.
    EXPECT_EQ(static_cast<uint8_t>(f.bytes[7][71]), 253);
    EXPECT_EQ(f.attrAt(8, 72), r.barAttr);
    EXPECT_EQ(f.attrAt(8, 73), attributeOf({0, 15}));
    EXPECT_EQ(f.textAt(10, 38, 5), "[253]");
    EXPECT_EQ(f.attrAt(10, 39), attributeOf({0, 15}));
    EXPECT_EQ(f.attrAt(6, 3) >> 4, r.frameBack);  // the frame's outer edge
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(f.textAt(11, c, 1), f.textAt(6, c, 1));
      EXPECT_EQ(f.attrAt(11, c), f.attrAt(6, c));
      EXPECT_EQ(f.textAt(12, c, 1), f.textAt(7, c, 1));
      EXPECT_EQ(f.attrAt(12, c), f.attrAt(7, c));
    }
    EXPECT_FALSE(f.cursor.visible);
  }
}

TEST(CharChart, KeepsItsPlaceAndRestoresTheScreen) {
  UiHarness h("<Right><Right><Enter><Enter>");
  fillRect(h.ui, {1, 1, 25, 80}, '.', {2, 0});
  setCursor(h.ui, 20, 30);
  const SavedScreen before = saveScreen(h.ui);
  CharChartState state;
  EXPECT_EQ(charChart(h.ui, state, true), uint8_t{130});
  SavedScreen after = saveScreen(h.ui);
  // The cursor is hidden before the screen is saved, so it stays hidden.
  EXPECT_EQ(after[0], 0);
  after[0] = before[0];
  EXPECT_EQ(after, before);
  // Just one Enter is left in the script, so 130 has to come from the bar kept in state.
  EXPECT_EQ(charChart(h.ui, state, true), uint8_t{130});
}

TEST(CharChart, BlindSupportPutsTheCursorOnTheBar) {
  UiHarness h("<Right>");
  h.ui.blindSupport = true;
  CharChartState state;
  EXPECT_THROW(charChart(h.ui, state, true), ScriptExhausted);
  const Cursor& shown = h.term.lastFrame().cursor;
  EXPECT_TRUE(shown.visible);
  EXPECT_EQ(shown.row, 8);
  // The bar is on 129, one column right of the first shown code at column 6.
  EXPECT_EQ(shown.col, 7);
}

}  // namespace
}  // namespace textui
