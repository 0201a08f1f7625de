/*
 * Draws boxes, frames and backgrounds on a headless screen and compares the characters and colour
 * attributes that result with literal expectations. The tests build a fresh UiHarness, draw on
 * h.ui and read cells back by row and column, both counted from 1. Rectangles are given as top,
 * left, bottom, right with both ends included. Table-driven tests make a new harness for each row,
 * so nothing drawn for one case reaches the next.
 */
#include "textui/boxes.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

struct CellAttr {
  int row, col;
  uint8_t attr;
};

// The trace names the cell, because the comparisons in this loop share one source line and a
// failure would not tell them apart.
void expectAttrs(const UiHarness& h, std::initializer_list<CellAttr> cells) {
  for (const CellAttr& c : cells) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.col);
    EXPECT_EQ(h.attr(c.row, c.col), c.attr);
  }
}

// Styles 12, 20 and 31 look like style 1, and 40 draws the frame with the character of that code,
// '('. Styles 0, 32, 256 and -5 come out as blanks. Style 255 gives no-break spaces, which differ
// from the plain spaces of the interior.
TEST(Box, StylesAndCharacterBoxes) {
  struct Row {
    int style;
    const char *top, *side, *bottom;
  } rows[] = {
      {0, "     ", "     ", "     "},      {1, "┌───┐", "│   │", "└───┘"},
      {2, "╔═══╗", "║   ║", "╚═══╝"},      {3, "╔═══╕", "║   │", "╙───┘"},
      {4, "╒═══╗", "│   ║", "└───╜"},      {5, "┌───╖", "│   ║", "╘═══╝"},
      {6, "╓───┐", "║   │", "╚═══╛"},      {7, "╓───╖", "║   ║", "╙───╜"},
      {8, "╒═══╕", "│   │", "╘═══╛"},      {9, "▄▄▄▄▄", "█   █", "▀▀▀▀▀"},
      {10, "▀▀▀▀▀", "█   █", "▄▄▄▄▄"},     {11, "█▀▀▀█", "█   █", "█▄▄▄█"},
      {12, "┌───┐", "│   │", "└───┘"},     {20, "┌───┐", "│   │", "└───┘"},
      {31, "┌───┐", "│   │", "└───┘"},     {32, "     ", "     ", "     "},
      {40, "(((((", "(   (", "((((("},     {255, "\u00A0\u00A0\u00A0\u00A0\u00A0", "\u00A0   \u00A0", "\u00A0\u00A0\u00A0\u00A0\u00A0"},
      {256, "     ", "     ", "     "},     {-5, "     ", "     ", "     "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.style);
    UiHarness h;
    // Dots everywhere let the checks tell covered cells from untouched ones: the interior of rows
    // 5 and 6 must turn into spaces.
    fillRect(h.ui, {1, 1, 25, 80}, '.', {7, 0});
    box(h.ui, {4, 10, 7, 14}, {14, 1}, r.style, "", false);
    EXPECT_EQ(h.text(4, 10, 5), r.top);
    EXPECT_EQ(h.text(5, 10, 5), r.side);
    EXPECT_EQ(h.text(6, 10, 5), r.side);
    EXPECT_EQ(h.text(7, 10, 5), r.bottom);
    EXPECT_EQ(h.attr(7, 14), attr(14, 1));  // an invisible frame still colours the box
    // Row 3 is just above the box and column 15 just right of it, so dots there show that drawing
    // stays inside the rectangle.
    EXPECT_EQ(h.text(3, 10, 5), ".....");
    EXPECT_EQ(h.text(5, 15, 1), ".");
  }
}

// The text starts at (left + right) / 2 - length / 2 in whole numbers: "Hi" in columns 1 to 20
// starts at 10 - 1 = 9. One blank on each side goes with it, and for sixteen characters the left
// blank replaces the corner. A title that is too long is dropped whole, not cut.
TEST(Box, TitleIsCentredOnlyWhenItFits) {
  struct Row {
    int left, right;
    const char* title;
    const char* top;
  } rows[] = {
      {1, 20, "Hi", "┌────── Hi ────────┐"},
      {1, 20, "Sixteen chars!!!", " Sixteen chars!!! ─┐"},  // the longest that fits
      {1, 20, "Seventeen chars!!", "┌──────────────────┐"},
      {1, 20, "Exactly twenty chars", "┌──────────────────┐"},
      {1, 21, "odd", "┌─────── odd ───────┐"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.title);
    UiHarness h;
    box(h.ui, {2, r.left, 4, r.right}, {0, 7}, 1, r.title, false);
    EXPECT_EQ(h.text(2, r.left, r.right - r.left + 1), r.top);
  }
}

TEST(Box, ShadowOnlyOnColourAndInsideTheScreen) {
  struct Row {
    const char* name;
    bool colour;
    int bottom, right;
    bool shadow;
  } rows[] = {
      {"colour", true, 10, 40, true},
      {"monochrome", false, 10, 40, false},
      {"touches column 80", true, 10, 80, false},
      {"touches the last row", true, 25, 40, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h({}, HeadlessConfig{25, r.colour, false});
    // The background is 'x' in 7 on 1, so a shadow shows up as a changed attribute under an
    // unchanged character.
    fillRect(h.ui, {1, 1, 25, 80}, 'x', {7, 1});
    box(h.ui, {5, 20, r.bottom, r.right}, {0, 7}, 2, "", true);
    const uint8_t below = h.attr(r.bottom + 1, 30), beside = h.attr(7, r.right + 1);
    if (r.shadow) {
      // The shadow is displaced one row down and one column right: for a box ending at row 10,
      // column 40, row 11 is dark at columns 21, 30 and 41.
      EXPECT_EQ(below, attr(8, 0));
      EXPECT_EQ(beside, attr(8, 0));
      EXPECT_EQ(h.attr(r.bottom + 1, 21), attr(8, 0));
      EXPECT_EQ(h.attr(r.bottom + 1, r.right + 1), attr(8, 0));
      EXPECT_EQ(h.attr(r.bottom + 1, 20), attr(7, 1));  // starts one column in
      EXPECT_EQ(h.attr(5, r.right + 1), attr(7, 1));     // and one row down
      EXPECT_EQ(h.text(r.bottom + 1, 30, 1), "x");        // characters kept
    } else {
      // A box that ends on row 25 or in column 80 has no cell beyond that side, so only the other
      // side is compared.
      if (r.bottom < 25) {
        EXPECT_EQ(below, attr(7, 1));
      }
      if (r.right < 80) {
        EXPECT_EQ(beside, attr(7, 1));
      }
    }
  }
}

// Both right corners and the whole bottom row count as lit, the lower left corner included. The
// cell at row 6, column 6 stays 7 on 0, so no shadow is cast.
TEST(EntryBox, RightAndBottomSidesAreLit) {
  UiHarness h;
  entryBox(h.ui, {3, 5, 5, 20}, {0, 7}, "");
  EXPECT_EQ(h.text(3, 5, 16), "┌──────────────╖");
  EXPECT_EQ(h.text(5, 5, 16), "╘══════════════╝");
  EXPECT_EQ(h.attr(3, 5), attr(0, 7));
  EXPECT_EQ(h.attr(4, 5), attr(0, 7));
  EXPECT_EQ(h.attr(3, 20), attr(15, 7));
  EXPECT_EQ(h.attr(4, 20), attr(15, 7));
  EXPECT_EQ(h.attr(5, 5), attr(15, 7));
  EXPECT_EQ(h.attr(5, 12), attr(15, 7));
  EXPECT_EQ(h.attr(6, 6), attr(7, 0));
}

TEST(BigBox, RaisedPanelEdges) {
  UiHarness h;
  bigBox(h.ui, {10, 27, 16, 52}, 7);
  EXPECT_EQ(h.text(10, 27, 26), "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀");
  EXPECT_EQ(h.text(12, 27, 26), "█                        █");
  EXPECT_EQ(h.text(16, 27, 26), "▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█");
  // A half block shows two colours in one cell: at row 16, column 27 the upper half is 15,
  // continuing the lit left edge, and the lower half is background 8.
  expectAttrs(h, {{10, 27, attr(15, 7)}, {10, 40, attr(15, 7)}, {10, 52, attr(8, 0)},
                  {12, 27, attr(15, 7)}, {12, 40, attr(15, 7)}, {12, 52, attr(0, 0)},
                  {16, 52, attr(0, 0)},  {16, 27, attr(15, 8)}, {16, 40, attr(0, 7)}});
}

// The double line runs one row and two columns inside the window's edge. Its top and left sides
// are dark and its right and bottom sides lit, but its lower left corner stays dark, unlike that
// of entryBox.
TEST(Frame, WindowWithTitleAndFooter) {
  UiHarness h;
  frame(h.ui, {2, 2, 25, 79}, 1, "Title", "Footer");
  EXPECT_EQ(h.text(2, 2, 3), "▄▄▄");
  EXPECT_EQ(h.text(2, 79, 1), "▄");
  EXPECT_EQ(h.text(3, 2, 4), "█ ╔═");
  EXPECT_EQ(h.text(3, 76, 4), "═╗ █");
  EXPECT_EQ(h.text(10, 2, 3), "█ ║");
  EXPECT_EQ(h.text(10, 77, 3), "║ █");
  EXPECT_EQ(h.text(24, 2, 4), "█ ╚═");
  EXPECT_EQ(h.text(24, 76, 4), "═╝ █");
  EXPECT_EQ(h.text(25, 2, 3), "▀▀▀");
  EXPECT_EQ(h.text(3, 38, 5), "Title");   // (2 + 79) \ 2 - 5 \ 2
  EXPECT_EQ(h.text(24, 37, 6), "Footer");  // 40 - 3
  expectAttrs(h, {{2, 2, attr(15, 1)},  {2, 79, attr(7, 1)},  {3, 4, attr(0, 7)},
                  {3, 77, attr(15, 7)}, {10, 79, attr(8, 7)}, {24, 10, attr(15, 7)},
                  {24, 4, attr(0, 7)},  {25, 79, attr(8, 1)}, {25, 2, attr(7, 1)},
                  {25, 3, attr(8, 1)},  {3, 38, attr(0, 7)}});
}

TEST(Frame, TitleAsWideAsTheWindowIsLeftOut) {
  UiHarness h;
  // Columns 10 to 20 leave five cells between the inner corners, too few for ten characters.
  frame(h.ui, {2, 10, 8, 20}, 1, "0123456789", "");
  EXPECT_EQ(h.text(3, 10, 11), "█ ╔═════╗ █");
}

TEST(DrawBackground, PatternAndBlink) {
  struct Row {
    bool colour, blind;
    const char* cell;
    uint8_t attr;
    bool blink;
  } rows[] = {{true, false, "┼", attr(7, 1), false},
              {false, false, "┼", attr(7, 0), true},
              {true, true, " ", attr(7, 0), false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.colour << r.blind);
    // With 43 rows, the check of the last corner shows that the fill follows the screen's height
    // instead of stopping at row 25.
    UiHarness h({}, HeadlessConfig{43, r.colour, false});
    h.ui.blindSupport = r.blind;
    drawBackground(h.ui);
    EXPECT_EQ(h.text(1, 1, 1), r.cell);
    EXPECT_EQ(h.text(43, 80, 1), r.cell);
    EXPECT_EQ(h.attr(20, 40), r.attr);
    EXPECT_EQ(blinkEnabled(h.ui), r.blink);
  }
}

}  // namespace
}  // namespace textui
