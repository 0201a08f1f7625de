// Background, raised panel, framed window, line boxes and entry boxes.
#include "textui/boxes.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace textui {

namespace {

// CP437 bytes used by the panels.
constexpr char kFull = '\xDB';   // full block
constexpr char kUpper = '\xDF';  // upper half block
constexpr char kLower = '\xDC';  // lower half block
constexpr char kCross = '\xC5';  // light cross, the background pattern

// Top row, side row and bottom row of each style: left, fill, right.
struct BoxStyle {
  std::array<const char*, 3> rows;
};
constexpr BoxStyle kBoxStyles[12] = {
    {{"   ", "   ", "   "}},
    {{"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"}},
    {{"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"}},
    {{"\xC9\xCD\xB8", "\xBA \xB3", "\xD3\xC4\xD9"}},
    {{"\xD5\xCD\xBB", "\xB3 \xBA", "\xC0\xC4\xBD"}},
    {{"\xDA\xC4\xB7", "\xB3 \xBA", "\xD4\xCD\xBC"}},
    {{"\xD6\xC4\xBF", "\xBA \xB3", "\xC8\xCD\xBE"}},
    {{"\xD6\xC4\xB7", "\xBA \xBA", "\xD3\xC4\xBD"}},
    {{"\xD5\xCD\xB8", "\xB3 \xB3", "\xD4\xCD\xBE"}},
    {{"\xDC\xDC\xDC", "\xDB \xDB", "\xDF\xDF\xDF"}},
    {{"\xDF\xDF\xDF", "\xDB \xDB", "\xDC\xDC\xDC"}},
    {{"\xDB\xDF\xDB", "\xDB \xDB", "\xDB\xDC\xDB"}},
};

std::string repeat(char ch, int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), ch);
}

// The three characters of each row for a style number as callers pass it.
std::array<std::string, 3> styleRows(int style) {
  if (style >= 32 && style <= 255) {
    const char c = static_cast<char>(style);
    const std::string full(3, c);
    return {full, std::string{c, ' ', c}, full};
  }
  // 12 to 31 draw the single line; anything else outside 0..255 nothing visible.
  const int index = style >= 0 && style <= 11 ? style : style >= 12 && style <= 31 ? 1 : 0;
  const BoxStyle& s = kBoxStyles[index];
  return {s.rows[0], s.rows[1], s.rows[2]};
}

// First character, width - 2 fill characters, last character; cut to the width.
std::string rowText(const std::string& chars, int width) {
  std::string row = chars.substr(0, 1) + repeat(chars[1], width - 2) + chars.substr(2, 1);
  if (width >= 1 && row.size() > static_cast<size_t>(width)) row.resize(static_cast<size_t>(width));
  return row;
}

}  // namespace

void drawBackground(Ui& ui) {
  if (ui.colourDisplay) setBlink(ui, false);
  if (ui.blindSupport) return;
  // Every row, not only the first 25: on a taller screen the rows below would
  // keep whatever stood there before.
  fillRect(ui, {1, 1, ui.screen.rows(), Screen::kCols}, static_cast<uint8_t>(kCross),
           {7, ui.colourDisplay ? 1 : 0});
}

void bigBox(Ui& ui, Rect rect, int bg) {
  const auto [top, left, bottom, right] = rect;
  const int inner = right - left;
  printAt(ui, top, left, kFull + repeat(kUpper, inner), {15, bg});
  for (int row = top + 1; row <= bottom - 1; ++row)
    printAt(ui, row, left, kFull + repeat(' ', inner), {15, bg});
  printAt(ui, top, right, std::string(1, kUpper), {8, 0});
  for (int row = top + 1; row <= bottom; ++row)
    printAt(ui, row, right, std::string(1, kFull), {0, 0});
  printAt(ui, bottom, left, std::string(1, kUpper), {15, 8});
  printAt(ui, bottom, left + 1, repeat(kLower, inner - 1), {0, bg});
}

void frame(Ui& ui, Rect rect, int bg, std::string_view title, std::string_view footer) {
  const auto [top, left, bottom, right] = rect;
  const int width = right - left;
  printAt(ui, top, left, repeat(kLower, width), {15, bg});
  for (int row = top + 1; row <= bottom - 1; ++row)
    printAt(ui, row, left, std::string(1, kFull), {15, bg});
  printAt(ui, top + 1, left + 1, " \xC9" + repeat('\xCD', width - 4), {0, 7});
  for (int row = top + 2; row <= bottom - 2; ++row)
    printAt(ui, row, left + 1, " \xBA" + repeat(' ', width - 4), {0, 7});
  printAt(ui, bottom - 1, left + 1, " \xC8", {0, 7});
  printAt(ui, top + 1, right - 2, "\xBB ", {15, 7});
  for (int row = top + 2; row <= bottom - 2; ++row) printAt(ui, row, right - 2, "\xBA ", {15, 7});
  printAt(ui, bottom - 1, left + 3, repeat('\xCD', width - 5) + "\xBC ", {15, 7});
  printAt(ui, top, right, std::string(1, kLower), {7, bg});
  for (int row = top + 1; row <= bottom - 1; ++row)
    printAt(ui, row, right, std::string(1, kFull), {8, 7});
  printAt(ui, bottom, right, std::string(1, kUpper), {0, 8});
  printAt(ui, bottom, left, std::string(1, kUpper), {7, bg});
  printAt(ui, bottom, left + 1, repeat(kUpper, width), {8, bg});
  const int centre = (left + right) / 2;
  if (!title.empty() && static_cast<int>(title.size()) < width)
    printAt(ui, top + 1, centre - static_cast<int>(title.size()) / 2, title, {0, 7});
  if (!footer.empty())
    printAt(ui, bottom - 1, centre - static_cast<int>(footer.size()) / 2, footer, {0, 7});
}

void box(Ui& ui, Rect rect, Colours colours, int style, std::string_view title, bool shadow) {
  const auto [top, left, bottom, right] = rect;
  const auto chars = styleRows(style);
  const int width = right - left + 1;
  std::string topRow = rowText(chars[0], width);
  const std::string sideRow = rowText(chars[1], width);
  const std::string bottomRow = rowText(chars[2], width);
  const int titleLength = static_cast<int>(title.size());
  if (!title.empty() && titleLength < right - left - 2) {
    const int at = (static_cast<int>(topRow.size()) + 1) / 2 - (titleLength + 2) / 2;  // 1-based
    topRow.replace(static_cast<size_t>(at - 1), title.size() + 2, " " + std::string(title) + " ");
  }
  printAt(ui, top, left, topRow, colours);
  for (int row = top + 1; row <= bottom - 1; ++row) printAt(ui, row, left, sideRow, colours);
  printAt(ui, bottom, left, bottomRow, colours);
  if (shadow && ui.colourDisplay && right < Screen::kCols && bottom < ui.screen.rows()) {
    fillRect(ui, {bottom + 1, left + 1, bottom + 1, right + 1}, kKeep, {8, 0});
    fillRect(ui, {top + 1, right + 1, bottom, right + 1}, kKeep, {8, 0});
  }
}

void entryBox(Ui& ui, Rect rect, Colours colours, std::string_view title) {
  box(ui, rect, colours, 5, title, false);
  // The right column and the bottom row lit: the box looks sunken.
  fillRect(ui, {rect.top, rect.right, rect.bottom, rect.right}, kKeep, {15, kKeep});
  fillRect(ui, {rect.bottom, rect.left, rect.bottom, rect.right}, kKeep, {15, kKeep});
}

}  // namespace textui
