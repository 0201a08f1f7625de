#pragma once
// The program-owned screen: 80 columns x R rows of cells (a CP437 byte and an
// attribute byte each), the cursor and the blink state. Every drawing
// operation works on this model as the DOS programs worked on video memory.
#include <cstdint>
#include <string>
#include <vector>

namespace textui {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

struct Cursor {
  bool visible = true;
  int row = 1;  // 1-based
  int col = 1;
  int startLine = 6;  // shape: first and last scan line
  int endLine = 7;
  bool operator==(const Cursor&) const = default;
};

class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kMinRows = 25;
  static constexpr int kMaxRows = 60;

  explicit Screen(int rows = 25);

  int rows() const { return rows_; }
  int cols() const { return kCols; }
  // Changes the row count (kept within 25..60); cells keep their place.
  void setRows(int rows);

  // 1-based; cells outside the screen read as a blank and ignore writes.
  bool inside(int row, int col) const;
  Cell at(int row, int col) const;
  void set(int row, int col, Cell cell);

  Cursor cursor;
  // True: attribute bit 7 blinks; false: it selects a bright background.
  bool blink = true;

  // Text of one row as UTF-8 (CP437 glyphs), for tests and captures.
  std::string rowText(int row) const;
  // The characters of one row as CP437 bytes.
  std::string rowBytes(int row) const;
  // Attribute of each cell of a row.
  std::vector<uint8_t> rowAttrs(int row) const;

  // Counts every change so that a backend can tell when to redraw.
  uint64_t generation() const { return generation_; }

 private:
  int rows_;
  std::vector<Cell> cells_;
  uint64_t generation_ = 0;
};

}  // namespace textui
