// Colours, rectangle fills, printing, saved screens and the cursor.
#include <gtest/gtest.h>

#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

// The foreground fills the low four bits and the background the high four, so 14 on 9 gives 0x9E.
// Backgrounds 8 to 15 set bit 7.
TEST(Colour, AttributeFollowsTheBrightBackgroundRule) {
  struct Row {
    int fg, bg, attr;
  } rows[] = {{7, 0, 0x07}, {15, 1, 0x1F}, {0, 7, 0x70}, {14, 9, 0x9E}, {0, 15, 0xF0}, {15, 8, 0x8F}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.fg << " on " << r.bg);
    EXPECT_EQ(attributeOf({r.fg, r.bg}), r.attr);
  }
}

TEST(Colour, BrightBlueBackgroundShowsAsBlinkOnceBlinkingIsBackOn) {
  UiHarness h;
  setBlink(h.ui, false);
  setColour(h.ui, {15, 9});
  // Both colours are -1, so the print uses the current 15 on 9, which makes the byte 0x9F.
  printAt(h.ui, 5, 5, "x", {-1, -1});
  present(h.ui);
  EXPECT_EQ(h.term.attrAt(5, 5), 0x9F);  // bit 7 set: bright blue while blinking is off
  EXPECT_FALSE(h.term.lastFrame().blink);
  setBlink(h.ui, true);  // as before a child process
  present(h.ui);
  EXPECT_TRUE(h.term.lastFrame().blink);
  EXPECT_TRUE(blinkEnabled(h.ui));
  // Switching the blink mode leaves the cell byte alone. How bit 7 is to be read is told by the
  // blink flag stored with the frame.
  EXPECT_EQ(h.term.attrAt(5, 5), 0x9F);
}

TEST(Colour, NegativeValuesKeepTheCurrentColour) {
  UiHarness h;
  setColour(h.ui, {14, 2});
  // The two halves are kept or replaced separately: 14 stays as the foreground while the
  // background goes from 2 to 4.
  setColour(h.ui, {-1, 4});
  EXPECT_EQ(getColour(h.ui), (Colours{14, 4}));
  setColour(h.ui, {3, -1});
  EXPECT_EQ(getColour(h.ui), (Colours{3, 4}));
}

TEST(Colour, SchemeFollowsSettingAndDisplay) {
  struct Row {
    bool colourDisplay, setting, expectColour;
  } rows[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.colourDisplay << r.setting);
    UiHarness h({}, HeadlessConfig{25, r.colourDisplay, false});
    colour(h.ui, r.setting);
    // The colour scheme needs both a colour display and the setting. With either one missing the
    // monochrome scheme is used.
    const ColourScheme want = r.expectColour ? colourScheme() : monochromeScheme();
    EXPECT_EQ(h.ui.scheme.barText, want.barText);
    EXPECT_EQ(h.ui.scheme.dimmedText, want.dimmedText);
  }
  // The loop compares the schemes with the functions that supply them, so these literals pin down
  // actual values.
  EXPECT_EQ(colourScheme().barText, 10);
  EXPECT_EQ(monochromeScheme().barBack, 0);
}

TEST(FillRect, WritesOnlyTheHalvesAsked) {
  struct Row {
    const char* name;
    int ch, fg, bg;
    uint8_t wantCh, wantAttr;
  } rows[] = {
      {"all", 'x', 14, 1, 'x', attr(14, 1)},
      {"character only", 'x', -1, -1, 'x', attr(3, 4)},
      {"foreground only", -1, 15, -1, 'a', attr(15, 4)},
      {"background only", -1, -1, 12, 'a', attr(3, 12)},
      {"nothing", -1, -1, -1, 'a', attr(3, 4)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h;
    fillRect(h.ui, {1, 1, 25, 80}, 'a', {3, 4});
    // Rectangles are top, left, bottom, right with both ends included. Cells (3,10) and (5,20)
    // below are therefore corners that must change, while row 2 and column 21 lie just outside.
    fillRect(h.ui, {3, 10, 5, 20}, r.ch, {r.fg, r.bg});
    EXPECT_EQ(h.ui.screen.at(4, 15).ch, r.wantCh);
    EXPECT_EQ(h.attr(4, 15), r.wantAttr);
    EXPECT_EQ(h.attr(3, 10), r.wantAttr);
    EXPECT_EQ(h.attr(5, 20), r.wantAttr);
    EXPECT_EQ(h.attr(2, 15), attr(3, 4));  // outside untouched
    EXPECT_EQ(h.attr(4, 21), attr(3, 4));
  }
}

TEST(FillRect, ForegroundOnlyKeepsCharactersAndBrightBackgrounds) {
  UiHarness h;
  printAt(h.ui, 2, 2, "abc", {1, 11});
  fillRect(h.ui, {2, 2, 2, 4}, -1, {15, -1});
  EXPECT_EQ(h.text(2, 2, 3), "abc");
  EXPECT_EQ(h.attr(2, 3), attr(15, 11));
}

TEST(FillRect, ClipsAtTheScreenEdge) {
  UiHarness h;
  // Rows -3 to 40 are cut to 1 to 25 and columns 70 to 200 to 70 to 80, which leaves eleven
  // columns. Column 69 must stay blank.
  fillRect(h.ui, {-3, 70, 40, 200}, '#', {7, 0});
  EXPECT_EQ(h.text(25, 70, 11), "###########");
  EXPECT_EQ(h.text(1, 69, 1), " ");
}

TEST(PrintAt, ReplacesLineEndsAndRunsOnIntoTheNextRow) {
  UiHarness h;
  // The carriage return and the line feed each become one blank cell. Five cells from column 4 end
  // at column 8, so the cursor lands on 9, and the colours passed in become the current ones.
  printAt(h.ui, 3, 4, "a\rb\nc", {14, 1});
  EXPECT_EQ(h.text(3, 4, 5), "a b c");
  EXPECT_EQ(h.attr(3, 4), attr(14, 1));
  EXPECT_EQ(getColour(h.ui), (Colours{14, 1}));
  EXPECT_EQ(h.ui.screen.cursor.col, 9);

  // Two cells are left in row 4, so "YZ" goes on at column 1 of row 5.
  printAt(h.ui, 4, 79, "WXYZ", {-1, -1});
  EXPECT_EQ(h.text(4, 79, 2), "WX");
  EXPECT_EQ(h.text(5, 1, 2), "YZ");
  printAt(h.ui, 25, 79, "tail", {-1, -1});  // beyond the last row: dropped
  EXPECT_EQ(h.text(25, 79, 2), "ta");
}

TEST(SavedScreen, RestoreBringsBackCellsCursorAndColours) {
  UiHarness h;
  printAt(h.ui, 10, 10, "keep me", {14, 1});
  setCursor(h.ui, 7, 8);
  showCursor(h.ui, true, 0, 7);
  const SavedScreen saved = saveScreen(h.ui);
  // A saved screen is eleven header words followed by one word per cell, row by row: 11 + 2000 for
  // 25 rows of 80.
  ASSERT_EQ(saved.size(), 11u + 25 * 80);
  // Row 10, column 10 is word 11 + 9 * 80 + 9 = 740, with the character in the low byte and the
  // attribute in the high byte.
  EXPECT_EQ(saved[11 + 9 * 80 + 9], 'k' | (attr(14, 1) << 8));

  printAt(h.ui, 10, 10, "overwritten", {0, 7});
  showCursor(h.ui, false);
  setCursor(h.ui, 1, 1);
  restoreScreen(h.ui, saved);
  // "overwritten" covers eleven cells and "keep me" seven, so the four blanks after it must come
  // back too.
  EXPECT_EQ(h.text(10, 10, 11), "keep me    ");
  EXPECT_EQ(h.attr(10, 10), attr(14, 1));
  EXPECT_EQ(h.ui.screen.cursor, (Cursor{true, 7, 8, 0, 7}));
  EXPECT_EQ(getColour(h.ui), (Colours{14, 1}));
}

TEST(SavedScreen, PartRestoresOnlyItsRectangle) {
  UiHarness h;
  printAt(h.ui, 3, 1, "abcdef", {7, 0});
  // Row 3, columns 2 to 4 are three cells, so the array has 11 + 3 words. Words 7 to 10 of the
  // header hold top, left, bottom and right.
  const SavedScreen part = saveScreenPart(h.ui, {3, 2, 3, 4});
  ASSERT_EQ(part.size(), 14u);
  EXPECT_EQ(part[7], 3);
  EXPECT_EQ(part[10], 4);
  printAt(h.ui, 3, 1, "ZZZZZZ", {7, 0});
  restoreScreen(h.ui, part);
  EXPECT_EQ(h.text(3, 1, 6), "ZbcdZZ");
}

TEST(SavedScreen, ShortOrDamagedArraysAreSafe) {
  UiHarness h;
  printAt(h.ui, 1, 1, "stay", {7, 0});
  const Cursor before = h.ui.screen.cursor;
  restoreScreen(h.ui, SavedScreen(11, 0));  // holds no screen: nothing happens
  EXPECT_EQ(h.text(1, 1, 4), "stay");
  EXPECT_EQ(h.ui.screen.cursor, before);

  // A rectangle larger than the cells the array holds restores what is there.
  SavedScreen damaged = {1, 2, 2, 6, 7, 7, 0, 1, 1, 60000, 80, 'Q' | (7 << 8)};
  // The header asks for rows 1 to 60000 and columns 1 to 80, but one cell word follows it. Row 1,
  // column 1 becomes "Q" and the rest of "stay" is left as it was.
  restoreScreen(h.ui, damaged);
  EXPECT_EQ(h.text(1, 1, 4), "Qtay");
}

TEST(Cursor, PositionIsKeptOnTheScreen) {
  UiHarness h;
  // Row 0 is raised to 1 and column 200 lowered to 80. Clearing the screen then sends the cursor
  // home to row 1, column 1.
  setCursor(h.ui, 0, 200);
  EXPECT_EQ(h.ui.screen.cursor.row, 1);
  EXPECT_EQ(h.ui.screen.cursor.col, 80);
  clearScreen(h.ui);
  EXPECT_EQ(h.ui.screen.cursor.row, 1);
  EXPECT_EQ(h.ui.screen.cursor.col, 1);
}

}  // namespace
}  // namespace textui
