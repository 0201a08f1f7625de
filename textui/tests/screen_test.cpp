/*
 * Checks the grid of character cells behind the interface: its row limits, its edges, resizing,
 * and reading a row back as text, bytes or attributes. Cells count from 1, with 80 columns and 25
 * rows by default.
 */
#include "textui/screen.hpp"

#include <gtest/gtest.h>

namespace textui {
namespace {

TEST(Screen, RowsStayWithinTheSupportedRange) {
  struct Row {
    int asked, rows;
  } rows[] = {{25, 25}, {10, 25}, {43, 43}, {60, 60}, {200, 60}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asked);
    EXPECT_EQ(Screen(r.asked).rows(), r.rows);
    Screen s;
    s.setRows(r.asked);
    EXPECT_EQ(s.rows(), r.rows);
  }
}

TEST(Screen, CellsOutsideReadBlankAndIgnoreWrites) {
  Screen s;
  // The generation tells whether cells changed: it must stand still for dropped writes and rise
  // for an accepted one.
  const auto before = s.generation();
  for (auto [row, col] : {std::pair{0, 1}, {1, 0}, {26, 1}, {1, 81}, {-5, -5}}) {
    SCOPED_TRACE(::testing::Message() << row << "," << col);
    s.set(row, col, Cell{'X', 0x1F});
    EXPECT_EQ(s.at(row, col), Cell{});
  }
  EXPECT_EQ(s.generation(), before);
  s.set(25, 80, Cell{'X', 0x1F});
  EXPECT_EQ(s.at(25, 80), (Cell{'X', 0x1F}));
  EXPECT_GT(s.generation(), before);
}

TEST(Screen, ResizeKeepsCellsInPlace) {
  Screen s(50);
  s.set(3, 7, Cell{'a', 0x70});
  s.set(50, 80, Cell{'z', 0x70});
  s.cursor.row = 50;
  // Shrinking discards rows 26 to 50 and pulls the cursor up to the new last row.
  s.setRows(25);
  EXPECT_EQ(s.at(3, 7).ch, 'a');
  EXPECT_EQ(s.cursor.row, 25);
  s.setRows(50);
  EXPECT_EQ(s.at(3, 7).ch, 'a');
  EXPECT_EQ(s.at(50, 80), Cell{});  // rows that came back are blank
}

TEST(Screen, RowTextShowsGlyphs) {
  Screen s;
  s.set(2, 1, Cell{0xC9, 7});
  s.set(2, 2, Cell{'x', 0x1E});
  EXPECT_EQ(s.rowText(2), "╔x" + std::string(78, ' '));
  EXPECT_EQ(s.rowBytes(2).substr(0, 2), "\xC9x");
  // The attributes are indexed from 0, so [1] is column 2.
  EXPECT_EQ(s.rowAttrs(2)[1], 0x1E);
}

}  // namespace
}  // namespace textui
