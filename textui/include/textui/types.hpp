#pragma once
// The small value types of the drawing and key calls: rectangles of cells,
// colour pairs and attributes, the idle contexts of the key wait and the
// modes of the message box. Rows and columns are 1-based.
#include <cstdint>

namespace textui {

// A rectangle of cells, corners included.
struct Rect {
  int top = 1, left = 1, bottom = 1, right = 1;

  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
  constexpr bool empty() const { return bottom < top || right < left; }
  constexpr bool contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
  bool operator==(const Rect&) const = default;
};

// A colour number (or character) that a call is to keep as the cells hold it.
inline constexpr int kKeep = -1;

// A foreground and a background colour, 0 to 15 each; kKeep keeps the one
// already there.
struct Colours {
  int fg = 7, bg = 0;
  bool operator==(const Colours&) const = default;
};

// The attribute byte of a cell: background x 16 + foreground. Backgrounds 8
// to 15 set bit 7, which shows as a bright background while blinking is off.
using Attr = uint8_t;

// Attribute of a colour pair (values taken modulo 16).
constexpr Attr attributeOf(Colours c) {
  return static_cast<Attr>(((c.bg & 15) << 4) | (c.fg & 15));
}
constexpr Colours coloursOf(Attr a) { return Colours{a & 15, a >> 4}; }

// What the key wait does between polls while a screen waits for a key.
enum class WaitContext : int {
  None = 0,
  ReformatPrompt = 1,  // its refresh and the blinking warning
  TagLineManager = 2,  // the legend's mouse cells
  HelpViewer = 3,      // the link under the pointer
};
inline constexpr int kWaitContexts = 4;

}  // namespace textui
