/*
 * Moves a selection bar through a list that may be longer than its window, and paints the rows in
 * view. handle() turns a mouse press into click() and other input into key(); these call the
 * movement methods or answer without moving, and a Refused outcome beeps. Movement changes bar_
 * and top_ and then calls keepBarVisible(), which restores the shared rule that the bar lies
 * inside both the list and the window. A move paints nothing, so draw() has to be called
 * afterwards.
 */
#include "textui/pick_list.hpp"

#include <algorithm>

#include "textui/keys.hpp"
#include "textui/mouse.hpp"

namespace textui {

PickList::PickList(const PickLayout& layout, const PickColours& colours, int count)
    : layout_(layout), colours_(colours) {
  // A window of no rows still holds the bar; one of no columns shows nothing.
  Rect& w = layout_.window;
  w.bottom = std::max(w.bottom, w.top);
  w.right = std::max(w.right, w.left - 1);
  // Comes after the window is repaired, because keepBarVisible() counts on at least one row.
  setCount(count);
}

void PickList::setCount(int count) {
  count_ = std::max(count, 0);
  keepBarVisible();
}

void PickList::place(int bar, int top) {
  bar_ = bar;
  top_ = top;
  keepBarVisible();
}

// The order matters: the bar is clamped first, then top_ follows it, then top_ is clamped so that
// no blank rows show while entries are hidden above. With 5 rows, bar 12 and top 8, a cut to 6
// entries gives bar 5, then top 5, then top 1. An empty list gives 0 for both.
void PickList::keepBarVisible() {
  const int rows = layout_.window.height();
  bar_ = std::clamp(bar_, 0, std::max(count_ - 1, 0));
  if (bar_ < top_) top_ = bar_;
  if (bar_ >= top_ + rows) top_ = bar_ - rows + 1;
  top_ = std::clamp(top_, 0, std::max(count_ - rows, 0));
}

PickOutcome PickList::down() {
  if (count_ == 0) return PickOutcome::Refused;
  if (bar_ < count_ - 1) {
    ++bar_;
  } else if (wrap) {
    bar_ = 0;
  } else {
    return PickOutcome::Refused;
  }
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::up() {
  if (count_ == 0) return PickOutcome::Refused;
  if (bar_ > 0) {
    --bar_;
  } else if (wrap) {
    bar_ = count_ - 1;
  } else {
    return PickOutcome::Refused;
  }
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::pageDown() {
  if (count_ == 0) return PickOutcome::Refused;
  const int last = count_ - 1;
  const int rows = layout_.window.height();
  // Tested before the check for the last entry, so in this mode a list with entries does not
  // refuse the key.
  if (paging == PickPaging::Ends) return end();
  if (bar_ == last) return PickOutcome::Refused;
  if (paging == PickPaging::Step) {
    bar_ = std::min(bar_ + rows, last);
  } else if (const int lastTop = std::max(count_ - rows, 0); top_ >= lastTop) {
    bar_ = last;
  } else {
    // Bar and window move by the same amount, so the bar keeps its screen row until the end of the
    // list cuts one short: with 5 rows and 12 entries, top 4 and bar 6 become 7 and 11.
    top_ = std::min(top_ + rows, lastTop);
    bar_ = std::min(bar_ + rows, last);
  }
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::pageUp() {
  if (count_ == 0) return PickOutcome::Refused;
  const int rows = layout_.window.height();
  if (paging == PickPaging::Ends) return home();
  if (bar_ == 0) return PickOutcome::Refused;
  if (paging == PickPaging::Step) {
    bar_ = std::max(bar_ - rows, 0);
  } else if (top_ == 0) {
    bar_ = 0;
  } else {
    top_ = std::max(top_ - rows, 0);
    bar_ = std::max(bar_ - rows, 0);
  }
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::home() {
  if (count_ == 0) return PickOutcome::Refused;
  bar_ = 0;
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::end() {
  if (count_ == 0) return PickOutcome::Refused;
  bar_ = count_ - 1;
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::key(int k) {
  if (k == key::wait(key::Down)) return down();
  if (k == key::wait(key::Up)) return up();
  if (k == key::wait(key::PgDn)) return pageDown();
  if (k == key::wait(key::PgUp)) return pageUp();
  if (k == key::wait(key::Home)) return home();
  if (k == key::wait(key::End)) return end();
  if (k == key::Enter) return count_ ? PickOutcome::Chosen : PickOutcome::Ignored;
  // Space (32) is not a search key. The bar is brought into view whether or not the search
  // succeeds.
  if (k >= 33 && k <= 127 && quickSearch) {
    const bool found = quickSearch(k, bar_);
    keepBarVisible();
    return found ? PickOutcome::Moved : PickOutcome::Refused;
  }
  return PickOutcome::Ignored;
}

bool PickList::inClickColumns(int col) const {
  const int left = layout_.clickLeft ? layout_.clickLeft : layout_.window.left;
  const int right = layout_.clickRight ? layout_.clickRight : layout_.window.right;
  return col >= left && col <= right;
}

int PickList::entryAt(int row, int col) const {
  const Rect& w = layout_.window;
  if (!inClickColumns(col) || row < w.top || row > w.bottom) return -1;
  const int index = top_ + row - w.top;
  return index < count_ ? index : -1;
}

PickOutcome PickList::click(int row, int col) {
  if (!inClickColumns(col)) return PickOutcome::Ignored;
  const Rect& w = layout_.window;
  // The frame rows lie outside the window, so they are tested before the range check that ignores
  // such rows.
  if (layout_.frameRowsPage && row == w.top - 1) return pageUp();
  if (layout_.frameRowsPage && row == w.bottom + 1) return pageDown();
  if (row < w.top || row > w.bottom) return PickOutcome::Ignored;
  const int index = entryAt(row, col);
  if (index < 0) return PickOutcome::Refused;
  // The first click on an entry moves the bar there; a click on the entry under the bar chooses
  // it.
  if (index == bar_) return PickOutcome::Chosen;
  bar_ = index;
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::handle(Ui& ui, int k) {
  PickOutcome outcome;
  if (k == key::kMouseBase + 1) {
    int row = 0, col = 0;
    mousePress(ui, row, col);
    outcome = click(row, col);
  } else {
    outcome = key(k);
  }
  if (outcome == PickOutcome::Refused) beep(ui);
  return outcome;
}

void PickList::draw(Ui& ui, bool active) const {
  const Rect& w = layout_.window;
  for (int r = 0; r < w.height(); ++r) {
    PickRow row;
    // Rows past the last entry get -1. drawEntry is called for them too, so it must cope with that
    // index.
    row.index = top_ + r < count_ ? top_ + r : -1;
    row.row = w.top + r;
    row.col = w.left;
    row.width = w.width();
    row.onBar = active && row.index >= 0 && row.index == bar_;
    row.colours = row.onBar ? colours_.bar : active ? colours_.entry : colours_.dimmed;
    if (drawEntry) {
      drawEntry(ui, row);
      continue;
    }
    std::string cells = row.index >= 0 && entryText ? entryText(row.index) : std::string();
    cells.resize(static_cast<size_t>(row.width), ' ');
    printAt(ui, row.row, row.col, cells, row.colours);
  }
}

}  // namespace textui
