#pragma once
// A pick list: entries shown in a window of rows with a highlight bar that
// keys and the mouse move. The list holds no entries, only their count; its
// owner gives the text of an entry (or draws it) when a row is drawn. One
// screen may show several lists: only the active one shows its bar, the
// others are drawn in their dimmed colour.
#include <functional>
#include <string>

#include "textui/types.hpp"
#include "textui/ui.hpp"

namespace textui {

struct PickColours {
  Colours entry{0, 7};   // the entries
  Colours bar{7, 0};     // the entry under the bar
  Colours dimmed{0, 7};  // the entries while the list is not active
};

// Where the list stands.
struct PickLayout {
  Rect window;  // one entry a row; the bar covers the row
  // The columns a click must fall in; 0 for the window's own. The directory
  // box takes the row of a click wherever it is, as it always did.
  int clickLeft = 0, clickRight = 0;
  // A click on the row above the window pages up, one on the row below it
  // pages down (the frame rows of a boxed list).
  bool frameRowsPage = true;
};

// How PgUp and PgDn move the bar.
enum class PickPaging {
  Window,  // bar and window one page on; on the last (first) page the bar goes to the last (first) entry
  Step,    // the bar one page on, within the list; the window follows
  Ends,    // the bar to the first or last entry
};

// What a key or a click did.
enum class PickOutcome {
  Ignored,  // not a key of the list
  Moved,    // the bar or the window may have moved
  Refused,  // the bar could not go there (the caller beeps)
  Chosen,   // Enter, or a click on the bar
};

// One row being drawn: index is the entry, or -1 for a row past the last.
struct PickRow {
  int index = -1;
  int row = 1, col = 1, width = 1;
  bool onBar = false;
  Colours colours;  // the colours the row takes
};

class PickList {
 public:
  PickList(const PickLayout& layout, const PickColours& colours, int count = 0);

  // Behaviour; the defaults are those of the directory box.
  PickPaging paging = PickPaging::Window;
  bool wrap = false;  // Up on the first entry goes to the last, Down on the last to the first

  // The text of an entry, fitted to the row by the list.
  std::function<std::string(int index)> entryText;
  // Draws a row instead, when set.
  std::function<void(Ui&, const PickRow&)> drawEntry;
  // Characters 33 to 127: may move bar; false when the search failed.
  std::function<bool(int typed, int& bar)> quickSearch;

  int count() const { return count_; }
  int bar() const { return bar_; }   // entry under the bar, from 0
  int top() const { return top_; }   // first entry shown
  const PickLayout& layout() const { return layout_; }

  // A new entry count; bar and window stay where they can.
  void setCount(int count);
  // Puts the bar on an entry and the window at top, then keeps the bar in
  // view (values out of range are brought in).
  void place(int bar, int top);
  void place(int bar) { place(bar, top_); }

  PickOutcome down();
  PickOutcome up();
  PickOutcome pageDown();
  PickOutcome pageUp();
  PickOutcome home();
  PickOutcome end();
  // A key in the wait coding: the moving keys, Enter and the quick search.
  // The mouse is left to click(), which needs the pointer's cell.
  PickOutcome key(int waitCode);
  // A left click at a cell.
  PickOutcome click(int row, int col);
  // The entry shown at a cell, or -1.
  int entryAt(int row, int col) const;

  // key(), with a left click taken at the cell of the last press; beeps
  // when the list refused.
  PickOutcome handle(Ui& ui, int waitCode);

  void draw(Ui& ui, bool active) const;

 private:
  void keepBarVisible();
  bool inClickColumns(int col) const;

  PickLayout layout_;
  PickColours colours_;
  int count_ = 0;
  int bar_ = 0;
  int top_ = 0;
};

}  // namespace textui
