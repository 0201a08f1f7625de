#include "textui/browse.hpp"

#include <algorithm>
#include <string>

#include "platform/dos_error.hpp"
#include "textui/keys.hpp"
#include "textui/text_window.hpp"

namespace textui {

namespace {

constexpr int kTabStop = 8;          // tab stops in the text, counted from column 0
constexpr size_t kTitleWidth = 48;
// Keeps the sideways offset far from overflow however long the key is held.
constexpr int64_t kMaxOffset = int64_t{1} << 40;

using Area = Rect;

struct BrowseState {
  uint64_t firstLine = 0;  // byte position of the first line shown
  int64_t offset = 0;      // first text column shown, from 0
  int64_t titleOffset = 1; // first title character shown, from 1
};

Area clipToScreen(const Ui& ui, const BrowseView& v) {
  return Area{std::max(v.area.top, 1), std::max(v.area.left, 1),
              std::min(v.area.bottom, ui.screen.rows()), std::min(v.area.right, Screen::kCols)};
}

void drawTitle(Ui& ui, const Area& area, int row, const std::string& title, int64_t offset,
               uint8_t attr) {
  size_t count = std::min(static_cast<size_t>(area.width()), title.size());
  for (size_t i = 0; i < count; ++i) {
    uint64_t at = static_cast<uint64_t>(offset - 1) + i;
    uint8_t ch = at < title.size() ? static_cast<uint8_t>(title[at]) : ' ';
    ui.screen.set(row, area.left + static_cast<int>(i), Cell{ch, attr});
  }
}

// Draws one text row from the line starting at start; returns the next line.
uint64_t drawLine(Ui& ui, TextWindow& text, const Area& area, int row, uint64_t start,
                  int64_t offset, uint8_t attr, bool sevenBit) {
  for (int c = area.left; c <= area.right; ++c) ui.screen.set(row, c, Cell{' ', attr});
  const int64_t width = area.width();
  int64_t column = 0;
  return text.scanLine(start, [&](uint8_t b) {
    if (b == '\r') return;
    if (b == '\t') {
      column = (column / kTabStop + 1) * kTabStop;
      return;
    }
    if (column >= offset && column - offset < width) {
      uint8_t shown = sevenBit ? static_cast<uint8_t>(b & 0x7F) : b;
      ui.screen.set(row, area.left + static_cast<int>(column - offset), Cell{shown, attr});
    }
    ++column;
  });
}

uint64_t linesBack(TextWindow& text, uint64_t pos, int count) {
  for (int i = 0; i < count && pos > 0; ++i) pos = text.previousLine(pos);
  return pos;
}

uint64_t linesForward(TextWindow& text, uint64_t pos, int count) {
  for (int i = 0; i < count; ++i) {
    uint64_t next = text.nextLine(pos);
    if (next == pos) break;
    pos = next;
  }
  return pos;
}

void shiftSideways(BrowseState& s, int64_t by) {
  s.offset = std::clamp<int64_t>(s.offset + by, 0, kMaxOffset);
  s.titleOffset = std::clamp<int64_t>(s.titleOffset + by, 1, kMaxOffset);
}

}  // namespace

std::string browseTitle(std::string_view fileName) {
  size_t cut = fileName.find_last_of("\\/:");
  std::string title = " ";
  title += cut == std::string_view::npos ? fileName : fileName.substr(cut + 1);
  if (title.size() < kTitleWidth) title.resize(kTitleWidth, ' ');
  return title;
}

uint8_t inverseTitleAttribute(uint8_t textAttr, bool colourDisplay, bool blink) {
  const int fg = textAttr & 0x0F;
  const int bg = textAttr >> 4;
  int titleFg = 0;
  int titleBg = 0;
  if (blink && !colourDisplay) {
    titleFg = bg;
    titleBg = (~fg & 7) | (fg & 8);
  } else if (blink) {
    titleFg = (bg & 7) | (fg & 8);
    titleBg = (fg & 7) | (bg & 8);
  } else if (!colourDisplay) {
    titleFg = (fg & 7) ? fg : 0;
    titleBg = ~fg & 0x0F;
  } else {
    titleFg = bg;
    titleBg = fg;
  }
  return static_cast<uint8_t>(titleBg << 4 | titleFg);
}

int browse(Ui& ui, std::string_view fileName, const BrowseView& view) {
  TextWindow text;
  if (!text.open(fileName)) return platform::dosErrorFromErrno(text.error());

  const Area area = clipToScreen(ui, view);
  if (area.bottom < area.top || area.right < area.left) return 0;
  const Colours oldColours = getColour(ui);
  const Cursor oldCursor = ui.screen.cursor;
  showCursor(ui, false);

  const uint8_t textAttr =
      view.textAttr ? static_cast<uint8_t>(view.textAttr) : attributeOf(ui.colours);
  const uint8_t titleAttr =
      view.titleAttr ? static_cast<uint8_t>(view.titleAttr)
                     : inverseTitleAttribute(textAttr, isColourDisplay(ui), blinkEnabled(ui));
  const int tabWidth = view.tabWidth > 0 ? view.tabWidth : 8;
  const bool hasTitle = view.titlePos != 0 && area.bottom > area.top;
  const int titleRow = view.titlePos > 0 ? area.top : area.bottom;
  const int firstTextRow = hasTitle && view.titlePos > 0 ? area.top + 1 : area.top;
  const int textRows = area.bottom - area.top + 1 - (hasTitle ? 1 : 0);
  const std::string title = browseTitle(fileName);

  fillRect(ui, area, ' ', {kKeep, kKeep});
  BrowseState s;
  for (;;) {
    if (hasTitle) drawTitle(ui, area, titleRow, title, s.titleOffset, titleAttr);
    uint64_t line = s.firstLine;
    for (int r = 0; r < textRows; ++r)
      line = drawLine(ui, text, area, firstTextRow + r, line, s.offset, textAttr, view.sevenBit);

    const int k = getKey(ui);
    if (k == key::Enter || k == key::Esc) break;
    if (k == key::sign(key::Down)) {
      s.firstLine = linesForward(text, s.firstLine, 1);
    } else if (k == key::sign(key::Up)) {
      s.firstLine = linesBack(text, s.firstLine, 1);
    } else if (k == key::sign(key::PgDn)) {
      s.firstLine = linesForward(text, s.firstLine, textRows);
    } else if (k == key::sign(key::PgUp)) {
      s.firstLine = linesBack(text, s.firstLine, textRows);
    } else if (k == key::sign(key::End)) {
      s.firstLine = linesBack(text, text.endOfFile(), textRows);
    } else if (k == key::sign(key::Home)) {
      s = BrowseState{};
    } else if (k == key::sign(key::Right)) {
      shiftSideways(s, 1);
    } else if (k == key::sign(key::Left)) {
      shiftSideways(s, -1);
    } else if (k == key::Tab || k == key::sign(key::CtrlRight)) {
      shiftSideways(s, tabWidth);
    } else if (k == key::sign(key::ShiftTab) || k == key::sign(key::CtrlLeft)) {
      shiftSideways(s, -tabWidth);
    }
  }

  text.close();
  setColour(ui, oldColours);
  showCursor(ui, oldCursor.visible, oldCursor.startLine, oldCursor.endLine);
  return 0;
}

}  // namespace textui
