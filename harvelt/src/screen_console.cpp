/*
 * Keeps a text screen in memory the way a terminal would: bytes become cells in the current
 * attribute, and line feeds scroll rows top_ to bottom_. Wrapping is deferred: filling the last
 * column only sets pendingWrap_, and the next byte makes the move. Whatever repositions the cursor
 * must therefore clear that flag, or a stale wrap would break the line later.
 */
#include "harvelt/screen_console.hpp"

#include <algorithm>

namespace harvelt {

namespace {
constexpr int kCols = textui::Screen::kCols;
}

void ScreenConsole::write(std::string_view text) {
  for (char c : text) put(static_cast<uint8_t>(c));
}

void ScreenConsole::put(uint8_t ch) {
  auto& cur = screen_.cursor;
  // With 80 columns, 80 bytes and then endLine give one line break, not two.
  if (pendingWrap_) {
    pendingWrap_ = false;
    cur.col = 1;
    lineFeed();
  }
  screen_.set(cur.row, cur.col, textui::Cell{ch, attr_});
  if (cur.col == kCols)
    pendingWrap_ = true;
  else
    ++cur.col;
}

void ScreenConsole::lineFeed() {
  auto& cur = screen_.cursor;
  if (cur.row == bottom_) {
    // Copied from the top down, so each row is read before it is overwritten.
    for (int row = top_; row < bottom_; ++row)
      for (int col = 1; col <= kCols; ++col) screen_.set(row, col, screen_.at(row + 1, col));
    for (int col = 1; col <= kCols; ++col) screen_.set(bottom_, col, textui::Cell{' ', attr_});
  } else if (cur.row < kRows) {
    ++cur.row;
  }
}

void ScreenConsole::endLine() {
  pendingWrap_ = false;
  screen_.cursor.col = 1;
  lineFeed();
}

void ScreenConsole::carriageReturn() {
  pendingWrap_ = false;
  screen_.cursor.col = 1;
}

void ScreenConsole::backspace() {
  if (pendingWrap_) {
    pendingWrap_ = false;  // back onto the last column
    return;
  }
  if (screen_.cursor.col > 1) --screen_.cursor.col;
}

void ScreenConsole::clearToEndOfLine() {
  const auto& cur = screen_.cursor;
  for (int col = pendingWrap_ ? kCols : cur.col; col <= kCols; ++col)
    screen_.set(cur.row, col, textui::Cell{' ', attr_});
}

void ScreenConsole::clearScreen() {
  for (int row = top_; row <= bottom_; ++row)
    for (int col = 1; col <= kCols; ++col) screen_.set(row, col, textui::Cell{' ', attr_});
  pendingWrap_ = false;
  screen_.cursor.row = top_;
  screen_.cursor.col = 1;
}

void ScreenConsole::gotoRowCol(int row, int col) {
  pendingWrap_ = false;
  screen_.cursor.row = std::clamp(row, 1, kRows);
  screen_.cursor.col = std::clamp(col, 1, kCols);
}

void ScreenConsole::setWindow(int top, int bottom) {
  // Bottom comes first because it is the upper limit for top: (30, 24) becomes rows 24 to 24.
  bottom = std::clamp(bottom, 1, kRows);
  top = std::clamp(top, 1, bottom);
  top_ = top;
  bottom_ = bottom;
  gotoRowCol(top_, 1);
}

}  // namespace harvelt
