/*
 * Keeps the screen as one array of character and attribute cells, addressed by rows and columns
 * that start at 1. Reads outside it give a blank cell and writes there are dropped, so callers may
 * draw past the edges. set() and setRows() raise generation_ only when something really changes.
 */
#include "textui/screen.hpp"

#include <algorithm>

#include "textui/cp437.hpp"

namespace textui {

namespace {
int clampRows(int rows) { return std::clamp(rows, Screen::kMinRows, Screen::kMaxRows); }
}  // namespace

// The cells are sized from the clamped rows_, so rows_ must be initialised before them.
Screen::Screen(int rows) : rows_(clampRows(rows)), cells_(static_cast<size_t>(rows_) * kCols) {}

void Screen::setRows(int rows) {
  rows = clampRows(rows);
  if (rows == rows_) return;
  // Cells are stored row by row, so growing or shrinking keeps every kept
  // cell in its place; new rows are blank.
  cells_.resize(static_cast<size_t>(rows) * kCols);
  rows_ = rows;
  cursor.row = std::min(cursor.row, rows_);
  ++generation_;
}

bool Screen::inside(int row, int col) const {
  return row >= 1 && row <= rows_ && col >= 1 && col <= kCols;
}

Cell Screen::at(int row, int col) const {
  if (!inside(row, col)) return Cell{};
  return cells_[static_cast<size_t>(row - 1) * kCols + static_cast<size_t>(col - 1)];
}

void Screen::set(int row, int col, Cell cell) {
  if (!inside(row, col)) return;
  Cell& target = cells_[static_cast<size_t>(row - 1) * kCols + static_cast<size_t>(col - 1)];
  // Writing an equal cell leaves generation_ alone, so repainting the same picture does not count
  // as a change.
  if (target == cell) return;
  target = cell;
  ++generation_;
}

std::string Screen::rowBytes(int row) const {
  std::string bytes;
  bytes.reserve(kCols);
  for (int col = 1; col <= kCols; ++col) bytes += static_cast<char>(at(row, col).ch);
  return bytes;
}

std::string Screen::rowText(int row) const { return cp437ToUtf8(rowBytes(row)); }

std::vector<uint8_t> Screen::rowAttrs(int row) const {
  std::vector<uint8_t> attrs;
  attrs.reserve(kCols);
  for (int col = 1; col <= kCols; ++col) attrs.push_back(at(row, col).attr);
  return attrs;
}

}  // namespace textui
