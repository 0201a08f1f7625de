/*
 * Checks the mouse functions against a UiHarness, with events parsed from key scripts and handed
 * straight to mouseApplyEvent. The pointer, limits and last press live in the harness's ui, so
 * calls within a test build on each other, while a new harness per test keeps the tests apart.
 */
#include "textui/mouse.hpp"

#include <gtest/gtest.h>

#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::UiHarness;

TEST(Mouse, CellsAndPixelsConvert) {
  // Cells count from 1 and span 8 pixels: 23 / 8 is 2, plus 1 gives row 3; cell 80 starts at 79 *
  // 8 = 632.
  EXPECT_EQ(cellRowFromPixel(23), 3);
  EXPECT_EQ(cellColFromPixel(15), 2);
  EXPECT_EQ(cellRowFromPixel(0), 1);
  EXPECT_EQ(pixelFromCell(1), 0);
  EXPECT_EQ(pixelFromCell(80), 632);
}

TEST(Mouse, WithoutADriverEveryOperationDoesNothing) {
  UiHarness h("<click:4,4>", HeadlessConfig{25, true, false});
  // Starting at -1 shows that the failing reset still writes 0.
  int buttons = -1;
  EXPECT_FALSE(mouseReset(h.ui, buttons));
  EXPECT_EQ(buttons, 0);
  mouseShow(h.ui);
  mouseMove(h.ui, 5, 5);
  mouseLimits(h.ui, {3, 6, 23, 75});
  mouseApplyEvent(h.ui, std::get<InputEvent>(parseKeyScript("<press:4,4>")[0]));
  int row = -1, col = -1;
  EXPECT_EQ(mouseStatus(h.ui, row, col), 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(mousePress(h.ui, row, col), 0);
  EXPECT_FALSE(h.ui.mouse.visible);
}

TEST(Mouse, EventsMoveThePointerWithinTheLimits) {
  UiHarness h;
  int buttons = 0;
  ASSERT_TRUE(mouseReset(h.ui, buttons));
  EXPECT_EQ(buttons, 2);
  mouseLimits(h.ui, {23, 75, 3, 6});  // corners in either order
  struct Row {
    const char* script;
    int buttons, row, col, pressRow, pressCol;
  } rows[] = {
      {"<move:10,40>", 0, 10, 40, 0, 0},
      {"<move:1,1>", 0, 3, 6, 0, 0},       // kept out of the frame
      {"<press:25,80>", 1, 23, 75, 23, 75},
      {"<release:12,12>", 0, 12, 12, 23, 75},  // the press cell stays
      {"<rclick:8,8>", 0, 8, 8, 23, 75},       // right presses are not recorded
  };
  // The rows share one harness, so their order matters: the press at 23,75 must still be reported
  // by the two rows after it.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    for (const ScriptItem& item : parseKeyScript(r.script))
      mouseApplyEvent(h.ui, std::get<InputEvent>(item));
    int row = 0, col = 0;
    EXPECT_EQ(mouseStatus(h.ui, row, col), r.buttons);
    EXPECT_EQ(row, r.row);
    EXPECT_EQ(col, r.col);
    EXPECT_EQ(mousePress(h.ui, row, col), r.buttons);
    EXPECT_EQ(row, r.pressRow);
    EXPECT_EQ(col, r.pressCol);
  }
}

TEST(Mouse, MoveShowHideAndPointerShape) {
  UiHarness h;
  mouseLimits(h.ui, {3, 6, 23, 75});
  // Each coordinate is clamped separately: row 30 to 23, column 2 to 6.
  mouseMove(h.ui, 30, 2);
  int row = 0, col = 0;
  mouseStatus(h.ui, row, col);
  EXPECT_EQ(row, 23);
  EXPECT_EQ(col, 6);
  mouseShow(h.ui);
  EXPECT_TRUE(h.ui.mouse.visible);
  mouseHide(h.ui);
  EXPECT_FALSE(h.ui.mouse.visible);
  mouseCursor(h.ui, 0x1E);
  EXPECT_EQ(h.ui.mouse.pointerChar, 0x1E);
}

}  // namespace
}  // namespace textui
