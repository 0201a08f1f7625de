/*
 * Checks one table of key bindings from three sides: lookup by key code, lookup by screen cell,
 * and the legend drawn from the same rows. Both lookups give a pointer that is null when nothing
 * matches; the tests turn null into Act::None, so hits and misses share one row type. The drawing
 * tests read text and attributes back from a UiHarness, and the hover test compares the final
 * screen with a snapshot taken right after the legend was drawn.
 */
#include "textui/key_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "textui/keys.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

enum class Act { None, Help, Find, Load, Leave, Next };

// A legend of two rows of 14-column mouse cells, as a list screen has.
constexpr std::array<KeyBinding<Act>, 5> kTable = {{
    {.keys = {key::wait(key::F1)},
     .action = Act::Help,
     .legend = {"~[F1]~-Help", 20, 8, Rect{20, 6, 20, 19}}},
    {.keys = {'F', 'f'}, .action = Act::Find, .legend = {"~F~-Find", 20, 24, Rect{20, 20, 20, 33}}},
    {.keys = {'G', 'g'},
     .action = Act::Load,
     .legend = {"G-si~G~nature", 21, 8, Rect{21, 6, 21, 19}}},
    {.keys = {key::Esc, key::kMouseBase + 2}, .action = Act::Leave},
    {.keys = {key::wait(key::Right)}, .action = Act::Next, .legend = {"Right-Next", 21, 24}},
}};
constexpr KeyTable<Act> table = kTable;

// Bindings match the wait coding: wait(F1) gives Help, while the sign coding of the same key gives
// no binding. Code 0, meaning no key, must not match either, although several rows have fewer keys
// than others.
TEST(KeyTable, KeysFindTheirBinding) {
  struct Row {
    int code;
    Act expected;
  } rows[] = {
      {key::wait(key::F1), Act::Help},
      {'F', Act::Find},
      {'f', Act::Find},
      {'g', Act::Load},
      {key::Esc, Act::Leave},
      {key::kMouseBase + 2, Act::Leave},
      {key::wait(key::Right), Act::Next},
      {'x', Act::None},
      {0, Act::None},
      {key::sign(key::F1), Act::None},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const KeyBinding<Act>* b = findBinding(table, r.code);
    EXPECT_EQ(b ? b->action : Act::None, r.expected);
  }
}

// Both edges of a cell belong to it, so neighbours meet without a gap: column 19 is still Help and
// column 20 is already Find.
TEST(KeyTable, CellsFindTheirBinding) {
  struct Row {
    int row, col;
    Act expected;
  } rows[] = {
      {20, 6, Act::Help},  {20, 19, Act::Help}, {20, 20, Act::Find}, {20, 33, Act::Find},
      {20, 5, Act::None},  {20, 34, Act::None}, {21, 6, Act::Load},  {19, 10, Act::None},
      {21, 24, Act::None},  // a legend without a mouse cell
      {0, 0, Act::None},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.row << "," << r.col);
    const KeyBinding<Act>* b = bindingAt(table, r.row, r.col);
    EXPECT_EQ(b ? b->action : Act::None, r.expected);
  }
}

TEST(KeyTable, TheLegendIsDrawnFromTheTable) {
  UiHarness h;
  // A ground of its own colour shows which cells the drawing leaves alone: "Right-Next" covers
  // columns 24 to 33, so column 34 still has attr(7, 1).
  fillRect(h.ui, {1, 1, 25, 80}, ' ', {7, 1});
  const LegendColours colours{{0, 7}, {15, 7}, {15, 4}};
  drawLegends(h.ui, table, colours);
  // Tildes switch the key colour and take no column. The gap of seven is the rest of the first
  // cell, columns 17 to 19, plus the lead-in of the second, columns 20 to 23.
  EXPECT_EQ(h.text(20, 6, 28),
            "  [F1]-Help" + std::string(7, ' ') + "F-Find" + std::string(4, ' '));
  EXPECT_EQ(h.text(21, 6, 28), "  G-siGnature" + std::string(5, ' ') + "Right-Next");
  EXPECT_EQ(legendPlain("G-si~G~nature"), "G-siGnature");
  struct Row {
    int row, col;
    uint8_t expected;
  } rows[] = {
      {20, 6, attr(0, 7)},  {20, 7, attr(0, 7)},    // the cell around the text
      {20, 8, attr(15, 7)}, {20, 11, attr(15, 7)},  // "[F1]"
      {20, 12, attr(0, 7)}, {20, 19, attr(0, 7)},  {20, 24, attr(15, 7)}, {20, 25, attr(0, 7)},
      {21, 8, attr(0, 7)},  {21, 11, attr(0, 7)},  {21, 12, attr(15, 7)}, {21, 13, attr(0, 7)},
      {21, 24, attr(0, 7)}, {21, 33, attr(0, 7)},  {21, 34, attr(7, 1)},  // text only, no cell {20,
                                                                          // 34, attr(7, 1)},  {20,
                                                                          // 5, attr(7, 1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.row << "," << r.col);
    EXPECT_EQ(h.attr(r.row, r.col), r.expected);
  }
}

TEST(KeyTable, TheCellUnderThePointerIsLitUntilThePointerLeaves) {
  UiHarness h;
  const LegendColours colours{{0, 7}, {15, 7}, {15, 4}};
  drawLegends(h.ui, table, colours);
  const SavedScreen normal = saveScreen(h.ui);
  LegendHover hover;
  hover.update(h.ui, table, 20, 25, colours);
  // lit() is the index of the row in the table, Find being 1 and Help 0; -1 means that no cell is
  // lit.
  EXPECT_EQ(hover.lit(), 1);
  // The whole cell changes colour, blanks and key name included, not just the text.
  for (int c = 20; c <= 33; ++c) EXPECT_EQ(h.attr(20, c), attr(15, 4)) << c;
  EXPECT_EQ(h.text(20, 24, 6), "F-Find");  // characters kept
  EXPECT_EQ(h.attr(20, 19), attr(0, 7));
  hover.update(h.ui, table, 20, 7, colours);  // into the next cell
  EXPECT_EQ(hover.lit(), 0);
  EXPECT_EQ(h.attr(20, 24), attr(15, 7));  // the key name is back in its colours
  EXPECT_EQ(h.attr(20, 25), attr(0, 7));
  EXPECT_EQ(h.attr(20, 6), attr(15, 4));
  hover.update(h.ui, table, 10, 10, colours);  // off the legend
  EXPECT_EQ(hover.lit(), -1);
  EXPECT_EQ(saveScreen(h.ui), normal);
}

}  // namespace
}  // namespace textui
