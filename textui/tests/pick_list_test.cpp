/*
 * Drives a PickList with scripted keys and clicks on a headless terminal and checks the bar, the
 * top entry, the outcome, the beeps and the drawn cells. The movement cases are table rows:
 * runMoveCases builds a new harness and list for each, places the start, passes one input from
 * waitKey to handle and compares what comes back. The later tests hang callbacks on the list for
 * search, text and drawing, and read the screen model. Screen rows and columns count from 1,
 * entries from 0.
 */
#include "textui/pick_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textui/keys.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

// The window of every case: rows 5 on, columns 10 to 21; so row 4 is the
// frame row above it and row 5 + rows the one below.
constexpr int kTop = 5, kLeft = 10, kWidth = 12;

// The corners of the Rect are inclusive, hence the - 1: window(4) covers rows 5 to 8 and columns
// 10 to 21. The other layout fields keep their defaults.
PickLayout window(int rows, int left = kLeft, int width = kWidth) {
  PickLayout l;
  l.window = Rect{kTop, left, kTop + rows - 1, left + width - 1};
  return l;
}

// Lets a failed comparison print a word instead of the raw enum value.
const char* outcomeName(PickOutcome o) {
  switch (o) {
    case PickOutcome::Ignored: return "Ignored";
    case PickOutcome::Moved: return "Moved";
    case PickOutcome::Refused: return "Refused";
    case PickOutcome::Chosen: return "Chosen";
  }
  return "?";
}

// The tables fill this by position, so the field order matters. Where the wanted outcome is
// Refused or Ignored, the wanted place equals the start.
struct MoveCase {
  const char* name;
  int count, rows;
  PickPaging paging;
  bool wrap;
  int bar, top;          // where the list starts
  // Must give exactly one event, as runMoveCases calls waitKey once per case.
  const char* input;     // one key or click in the script notation
  int wantBar, wantTop;
  PickOutcome want;
};

// The layout serves for its click columns and frame paging; its window is replaced for each case.
void runMoveCases(const std::vector<MoveCase>& cases, PickLayout layout = {}) {
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiHarness h(c.input);
    layout.window = window(c.rows).window;
    PickList list(layout, PickColours{}, c.count);
    list.paging = c.paging;
    list.wrap = c.wrap;
    list.place(c.bar, c.top);
    // ASSERT leaves the whole function, so a start that place() corrects also ends the cases after
    // it.
    ASSERT_EQ(list.bar(), c.bar) << "the start itself is no valid place";
    ASSERT_EQ(list.top(), c.top) << "the start itself is no valid place";
    const PickOutcome got = list.handle(h.ui, waitKey(h.ui));
    EXPECT_EQ(list.bar(), c.wantBar);
    EXPECT_EQ(list.top(), c.wantTop);
    EXPECT_STREQ(outcomeName(got), outcomeName(c.want));
    // A refusal beeps once, by the list itself; the other outcomes stay silent.
    EXPECT_EQ(h.term.bells(), c.want == PickOutcome::Refused ? 1 : 0);
  }
}

constexpr auto W = PickPaging::Window, S = PickPaging::Step, E = PickPaging::Ends;
constexpr auto Moved = PickOutcome::Moved, Refused = PickOutcome::Refused,
               Chosen = PickOutcome::Chosen, Ignored = PickOutcome::Ignored;

// With 30 entries in 12 rows the highest top is 30 - 12 = 18. Window paging moves bar and top
// together by 12 and limits the top: from 12/12, PgDn gives bar 24 and top 18. Once the window
// cannot move further, the next page key takes the bar to the end of the list, here 29.
TEST(PickList, KeysMoveTheBarAndTheWindow) {
  // Step moves the bar by the row count, and the window follows just far enough: bar 12 needs top
  // 12 - 11 = 1. Ends jumps to the first or last entry and reports Moved even when the bar is
  // already there, so it does not beep.
  runMoveCases({
      // 30 entries in 12 rows, paged as the directory box pages.
      {"Down", 30, 12, W, false, 0, 0, "<Down>", 1, 0, Moved},
      {"Down at the last row scrolls", 30, 12, W, false, 11, 0, "<Down>", 12, 1, Moved},
      {"Down at the last entry", 30, 12, W, false, 29, 18, "<Down>", 29, 18, Refused},
      {"Up at the first entry", 30, 12, W, false, 0, 0, "<Up>", 0, 0, Refused},
      {"Up at the first row scrolls", 30, 12, W, false, 12, 12, "<Up>", 11, 11, Moved},
      {"PgDn: a page on", 30, 12, W, false, 0, 0, "<PgDn>", 12, 12, Moved},
      {"PgDn: the window stops at the last page", 30, 12, W, false, 12, 12, "<PgDn>", 24, 18, Moved},
      {"PgDn on the last page: the last entry", 30, 12, W, false, 24, 18, "<PgDn>", 29, 18, Moved},
      {"PgDn on the last entry", 30, 12, W, false, 29, 18, "<PgDn>", 29, 18, Refused},
      {"PgUp: a page back", 30, 12, W, false, 29, 18, "<PgUp>", 17, 6, Moved},
      {"PgUp: the window stops at the first page", 30, 12, W, false, 17, 6, "<PgUp>", 5, 0, Moved},
      {"PgUp on the first page: the first entry", 30, 12, W, false, 5, 0, "<PgUp>", 0, 0, Moved},
      {"PgUp on the first entry", 30, 12, W, false, 0, 0, "<PgUp>", 0, 0, Refused},
      {"Home", 30, 12, W, false, 17, 6, "<Home>", 0, 0, Moved},
      {"End", 30, 12, W, false, 0, 0, "<End>", 29, 18, Moved},
      {"PgDn in a list shorter than the window", 5, 12, W, false, 0, 0, "<PgDn>", 4, 0, Moved},
      {"Enter chooses", 30, 12, W, false, 7, 0, "<Enter>", 7, 0, Chosen},
      {"other keys are the owner's", 30, 12, W, false, 7, 0, "<Tab>", 7, 0, Ignored},
      {"an empty list refuses moves", 0, 12, W, false, 0, 0, "<Down>", 0, 0, Refused},
      {"an empty list has nothing to choose", 0, 12, W, false, 0, 0, "<Enter>", 0, 0, Ignored},
      // The section list: sections 0 to 5 (and 0 to 29) in 12 rows, PgDn twelve on.
      {"Step: PgDn stops at the last", 6, 12, S, false, 0, 0, "<PgDn>", 5, 0, Moved},
      {"Step: PgUp stops at the first", 6, 12, S, false, 5, 0, "<PgUp>", 0, 0, Moved},
      {"Step: PgDn on the last", 6, 12, S, false, 5, 0, "<PgDn>", 5, 0, Refused},
      {"Step: the window follows the bar", 30, 12, S, false, 0, 0, "<PgDn>", 12, 1, Moved},
      {"Step: back up", 30, 12, S, false, 20, 9, "<PgUp>", 8, 8, Moved},
      // The tag line page: ten entries, Up and Down wrap, PgUp and PgDn go to the ends.
      {"Ends: PgDn", 10, 10, E, true, 3, 0, "<PgDn>", 9, 0, Moved},
      {"Ends: PgUp", 10, 10, E, true, 3, 0, "<PgUp>", 0, 0, Moved},
      {"Ends: PgDn on the last is no fault", 10, 10, E, true, 9, 0, "<PgDn>", 9, 0, Moved},
      {"wrap: Up from the first", 10, 10, E, true, 0, 0, "<Up>", 9, 0, Moved},
      {"wrap: Down from the last", 10, 10, E, true, 9, 0, "<Down>", 0, 0, Moved},
      {"wrap scrolls to the other end", 30, 12, W, true, 29, 18, "<Down>", 0, 0, Moved},
      {"wrap scrolls back", 30, 12, W, true, 0, 0, "<Up>", 29, 18, Moved},
  });
}

// A clicked row stands for entry top + row - 5: row 7 with top 10 is entry 12. An empty row inside
// the window is refused with a beep, while a click outside the window and its frame rows is left
// to the owner.
TEST(PickList, ClickedRowsAndFrameRows) {
  // Rows 5 to 16 show the entries; 4 and 17 are the frame rows.
  runMoveCases({
      {"a row moves the bar", 30, 12, W, false, 0, 0, "<click:7,12>", 2, 0, Moved},
      {"the bar's row chooses", 30, 12, W, false, 2, 0, "<click:7,12>", 2, 0, Chosen},
      {"rows count from the window's top entry", 30, 12, W, false, 14, 10, "<click:7,12>", 12, 10, Moved},
      {"the last window row", 30, 12, W, false, 0, 0, "<click:16,12>", 11, 0, Moved},
      {"the frame row above pages up", 30, 12, W, false, 17, 6, "<click:4,12>", 5, 0, Moved},
      {"the frame row below pages down", 30, 12, W, false, 0, 0, "<click:17,12>", 12, 12, Moved},
      {"paging up from the first entry", 30, 12, W, false, 0, 0, "<click:4,12>", 0, 0, Refused},
      {"a row past the last entry", 5, 12, W, false, 0, 0, "<click:12,12>", 0, 0, Refused},
      {"the row above the frame", 30, 12, W, false, 0, 0, "<click:3,12>", 0, 0, Ignored},
      {"the row below the frame", 30, 12, W, false, 0, 0, "<click:18,12>", 0, 0, Ignored},
      {"the first column", 30, 12, W, false, 0, 0, "<click:7,10>", 2, 0, Moved},
      {"the last column", 30, 12, W, false, 0, 0, "<click:7,21>", 2, 0, Moved},
      {"left of the window", 30, 12, W, false, 0, 0, "<click:7,9>", 0, 0, Ignored},
      {"right of the window", 30, 12, W, false, 0, 0, "<click:7,22>", 0, 0, Ignored},
      {"the right button is the owner's", 30, 12, W, false, 0, 0, "<rclick:7,12>", 0, 0, Ignored},
      {"Step paging from the frame row", 30, 12, S, false, 0, 0, "<click:17,12>", 12, 1, Moved},
  });

  // Widens the click area from the window's own columns, 10 to 21, to the whole screen width; it
  // holds for the frame rows as well as for the entries.
  PickLayout wide;
  wide.clickLeft = 1;
  wide.clickRight = 80;
  runMoveCases({
      {"wide: a click far right", 30, 12, W, false, 0, 0, "<click:7,70>", 2, 0, Moved},
      {"wide: the frame row far left", 30, 12, W, false, 0, 0, "<click:17,1>", 12, 12, Moved},
  }, wide);

  // Ten rows from row 5 end at 14, so rows 4 and 15 are the frame rows. With paging off they go
  // back to the owner as Ignored, not Refused.
  PickLayout frameless;
  frameless.frameRowsPage = false;
  runMoveCases({
      {"no frame paging: above", 10, 10, E, true, 3, 0, "<click:4,12>", 3, 0, Ignored},
      {"no frame paging: below", 10, 10, E, true, 3, 0, "<click:15,12>", 3, 0, Ignored},
  }, frameless);
}

TEST(PickList, EntryAtACell) {
  PickList list(window(4), PickColours{}, 6);
  // Given the bar alone, the list finds the top itself: entry 5 on the last of four rows makes it
  // 5 - 3 = 2.
  list.place(5);  // the window shows entries 2 to 5
  struct Row {
    // The first two cells are opposite corners of the window; the other four lie one step outside
    // it, above, below, left and right.
    int row, col, entry;
  } rows[] = {{5, 10, 2}, {8, 21, 5}, {4, 12, -1}, {9, 12, -1}, {6, 9, -1}, {6, 22, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.row) + "," + std::to_string(r.col));
    EXPECT_EQ(list.entryAt(r.row, r.col), r.entry);
  }
  list.setCount(3);  // fewer entries: bar and window come back into the list
  EXPECT_EQ(list.bar(), 2);
  EXPECT_EQ(list.top(), 0);
  // Row 8 is still in the window, but it would be entry 3 and the list now ends at 2.
  EXPECT_EQ(list.entryAt(8, 12), -1);
}

// The hook gets the typed character and the bar by reference, and returns whether it found an
// entry. The list then scrolls the bar into view, and beeps on false.
TEST(PickList, QuickSearchHook) {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string(1, c) + "-name");
  // Records what reaches the hook, which shows the keys that the list holds back from it.
  std::vector<int> typed;
  auto byInitial = [&](int ch, int& bar) {
    typed.push_back(ch);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i][0] == ch) {
        bar = static_cast<int>(i);
        return true;
      }
    }
    bar = 3;  // a failed search may leave the bar elsewhere; the list keeps it in view
    return false;
  };
  // M is entry 12, so the top becomes 12 - 11 = 1; B is entry 1, already in view at that top, so
  // the window stays. Z is entry 25 with top 14. In "Z<Down>" the beep comes from Down being
  // refused on the last entry.
  struct Row {
    const char* keys;
    int bar, top, beeps;
    std::vector<int> typed;
  } rows[] = {
      {"M", 12, 1, 0, {'M'}},              // the window follows the bar
      {"MB", 1, 1, 0, {'M', 'B'}},
      {"Z", 25, 14, 0, {'Z'}},
      {"Z!", 3, 3, 1, {'Z', '!'}},         // no entry: beep
      {"Z<Down>", 25, 14, 1, {'Z'}},       // keys are no search
      {"Z ", 25, 14, 0, {'Z'}},            // a blank is not searched for
      {"Z\xC3\xA9", 25, 14, 0, {'Z'}},     // nor is a character past 127
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    // The hook holds a reference to this one vector, so it must be emptied before each script.
    typed.clear();
    UiHarness h(r.keys);
    PickList list(window(12), PickColours{}, static_cast<int>(names.size()));
    list.quickSearch = byInitial;
    while (!h.term.scriptDone()) list.handle(h.ui, waitKey(h.ui));
    EXPECT_EQ(list.bar(), r.bar);
    EXPECT_EQ(list.top(), r.top);
    EXPECT_EQ(h.term.bells(), r.beeps);
    EXPECT_EQ(typed, r.typed);
  }
  PickList plain(window(12), PickColours{}, 5);
  EXPECT_EQ(plain.key('A'), PickOutcome::Ignored);  // a list without a search
}

TEST(PickList, DrawsEntriesBarAndDimmedList) {
  const PickColours colours{{0, 7}, {15, 4}, {8, 7}};
  const std::vector<std::string> names = {"alpha", "beta", "a name longer than the row", "delta"};
  UiHarness h;
  // Dots behind the list reveal a cell drawn outside the window, or one inside it left undrawn.
  fillRect(h.ui, {1, 1, 25, 80}, '.', {7, 1});
  PickList list(window(5), colours, static_cast<int>(names.size()));
  // Indexes names unchecked, so it relies on being asked for existing entries only.
  list.entryText = [&](int i) { return names[static_cast<size_t>(i)]; };
  list.place(1);

  list.draw(h.ui, true);
  EXPECT_EQ(h.text(5, 10, 12), "alpha       ");
  EXPECT_EQ(h.text(6, 10, 12), "beta        ");
  EXPECT_EQ(h.text(7, 10, 12), "a name longe");  // fitted to the row
  EXPECT_EQ(h.text(9, 10, 12), std::string(12, ' '));  // past the last entry: blank
  EXPECT_EQ(h.text(6, 9, 1), ".");    // nothing drawn beside the window
  EXPECT_EQ(h.text(6, 22, 1), ".");
  EXPECT_EQ(h.text(10, 10, 1), ".");  // nor below it
  // Both edge columns are read, since the colours must fill the row beyond the end of its text.
  for (int col : {10, 21}) {
    EXPECT_EQ(h.attr(6, col), attr(15, 4)) << "the bar covers the row, column " << col;
    EXPECT_EQ(h.attr(5, col), attr(0, 7));
    EXPECT_EQ(h.attr(9, col), attr(0, 7));
  }

  // Drawn inactive, the five rows all take the third colour pair, the bar's row 6 included.
  list.draw(h.ui, false);
  EXPECT_EQ(h.text(6, 10, 12), "beta        ");
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(h.attr(row, 10), attr(8, 7)) << "row " << row;

  // With a draw callback the list gives each row its place and colours.
  std::vector<PickRow> seen;
  // Called once per window row from the top down, empty rows included.
  list.drawEntry = [&](Ui&, const PickRow& r) { seen.push_back(r); };
  list.place(3, 0);
  list.draw(h.ui, true);
  // An ASSERT, because the lines below index up to seen[4].
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].index, 0);
  EXPECT_EQ(seen[3].index, 3);
  EXPECT_TRUE(seen[3].onBar);
  EXPECT_EQ(seen[3].colours, (Colours{15, 4}));
  EXPECT_EQ(seen[2].colours, (Colours{0, 7}));
  EXPECT_FALSE(seen[2].onBar);
  // A row past the last entry comes with index -1 but with its place and width, so a callback can
  // blank it and must check the index before using it.
  EXPECT_EQ(seen[4].index, -1);
  EXPECT_EQ(seen[4].row, 9);
  EXPECT_EQ(seen[4].col, 10);
  EXPECT_EQ(seen[4].width, 12);
}

TEST(PickList, AGrowingListShowsItsLastEntries) {
  // A list that only reports (templates as they are read): each new entry
  // comes in at the bottom row and the older ones move up; no bar is shown.
  const PickColours colours{{0, 7}, {15, 4}, {0, 7}};
  UiHarness h;
  PickList list(window(3), colours);
  list.entryText = [](int i) { return "Template " + std::to_string(i + 1); };
  // With count 4 in three rows the top is 4 - 3 = 1, so row 5 shows index 1, "Template 2", and row
  // 7 shows index 3. Texts are padded to the 12 columns.
  struct Row {
    int count;
    const char *first, *last;
  } rows[] = {{1, "Template 1  ", "            "}, {3, "Template 1  ", "Template 3  "},
              {4, "Template 2  ", "Template 4  "}, {9, "Template 7  ", "Template 9  "}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    list.setCount(r.count);
    // Has to follow setCount, as it goes to the last entry of the current count and so pulls the
    // window along.
    list.end();
    // Drawing as inactive hides the bar; the dimmed pair equals the normal one here, so the list
    // does not look dimmed.
    list.draw(h.ui, false);
    EXPECT_EQ(h.text(5, 10, 12), r.first);
    EXPECT_EQ(h.text(7, 10, 12), r.last);
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(h.attr(row, 10), attr(0, 7)) << "row " << row;
  }
}

TEST(PickList, TwoListsOnOneScreen) {
  // As the directory box has them: side by side, the inactive one dimmed
  // and without its bar, each taking only the clicks in its own columns.
  const PickColours colours{{0, 7}, {10, 8}, {8, 7}};
  // The click on row 6 puts the right list's bar on entry 1, and Down then takes it to 2; the left
  // list stays at 0.
  UiHarness h("<click:6,32><Down>");
  PickList left(window(3), colours, 5);
  PickList right(window(3, 30, 8), colours, 5);
  left.entryText = [](int i) { return "L" + std::to_string(i); };
  right.entryText = [](int i) { return "R" + std::to_string(i); };
  PickList* active = &left;
  for (int k = waitKey(h.ui);; k = waitKey(h.ui)) {
    // The list is switched before the key is handled, so one click both activates the right list
    // and moves its bar. Keys carry no position and go to the active list.
    if (k == key::kMouseBase + 1 && right.entryAt(h.ui.mouse.pressRow, h.ui.mouse.pressCol) >= 0)
      active = &right;
    active->handle(h.ui, k);
    // Tested after handling, so the last key still counts and waitKey is not called on a finished
    // script.
    if (h.term.scriptDone()) break;
  }
  left.draw(h.ui, active == &left);
  right.draw(h.ui, active == &right);
  EXPECT_EQ(left.bar(), 0);
  EXPECT_EQ(right.bar(), 2);
  EXPECT_EQ(h.text(5, 10, 2), "L0");
  // An attribute is background * 16 + foreground: 8 on 7 gives 120, the bar's 10 on 8 gives 138.
  EXPECT_EQ(h.attr(5, 10), attr(8, 7));
  EXPECT_EQ(h.text(7, 30, 2), "R2");
  EXPECT_EQ(h.attr(7, 30), attr(10, 8));
  EXPECT_EQ(h.attr(6, 30), attr(0, 7));
}

}  // namespace
}  // namespace textui
