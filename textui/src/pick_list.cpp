#include "textui/pick_list.hpp"

#include <algorithm>

#include "textui/keys.hpp"
#include "textui/mouse.hpp"

namespace textui {

PickList::PickList(const PickLayout& layout, const PickColours& colours, int count)
    : layout_(layout), colours_(colours) {
  layout_.rows = std::max(layout_.rows, 1);
  layout_.width = std::max(layout_.width, 0);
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

void PickList::keepBarVisible() {
  const int rows = layout_.rows;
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
  const int rows = layout_.rows;
  if (paging == PickPaging::Ends) return end();
  if (bar_ == last) return PickOutcome::Refused;
  if (paging == PickPaging::Step) {
    bar_ = std::min(bar_ + rows, last);
  } else if (const int lastTop = std::max(count_ - rows, 0); top_ >= lastTop) {
    bar_ = last;
  } else {
    top_ = std::min(top_ + rows, lastTop);
    bar_ = std::min(bar_ + rows, last);
  }
  keepBarVisible();
  return PickOutcome::Moved;
}

PickOutcome PickList::pageUp() {
  if (count_ == 0) return PickOutcome::Refused;
  const int rows = layout_.rows;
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
  if (k >= 33 && k <= 127 && quickSearch) {
    const bool found = quickSearch(k, bar_);
    keepBarVisible();
    return found ? PickOutcome::Moved : PickOutcome::Refused;
  }
  return PickOutcome::Ignored;
}

bool PickList::inClickColumns(int col) const {
  const int left = layout_.clickLeft ? layout_.clickLeft : layout_.left;
  const int right = layout_.clickRight ? layout_.clickRight : layout_.left + layout_.width - 1;
  return col >= left && col <= right;
}

int PickList::entryAt(int row, int col) const {
  if (!inClickColumns(col) || row < layout_.top || row >= layout_.top + layout_.rows) return -1;
  const int index = top_ + row - layout_.top;
  return index < count_ ? index : -1;
}

PickOutcome PickList::click(int row, int col) {
  if (!inClickColumns(col)) return PickOutcome::Ignored;
  if (layout_.frameRowsPage && row == layout_.top - 1) return pageUp();
  if (layout_.frameRowsPage && row == layout_.top + layout_.rows) return pageDown();
  if (row < layout_.top || row >= layout_.top + layout_.rows) return PickOutcome::Ignored;
  const int index = entryAt(row, col);
  if (index < 0) return PickOutcome::Refused;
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
  for (int r = 0; r < layout_.rows; ++r) {
    PickRow row;
    row.index = top_ + r < count_ ? top_ + r : -1;
    row.row = layout_.top + r;
    row.col = layout_.left;
    row.width = layout_.width;
    row.onBar = active && row.index >= 0 && row.index == bar_;
    row.fg = row.onBar ? colours_.barFg : active ? colours_.fg : colours_.dimmedFg;
    row.bg = row.onBar ? colours_.barBg : colours_.bg;
    if (drawEntry) {
      drawEntry(ui, row);
      continue;
    }
    std::string cells = row.index >= 0 && entryText ? entryText(row.index) : std::string();
    cells.resize(static_cast<size_t>(row.width), ' ');
    printAt(ui, row.row, row.col, cells, {row.fg, row.bg});
  }
}

}  // namespace textui
