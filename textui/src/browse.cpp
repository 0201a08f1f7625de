/*
 * Shows a text file in a rectangle of the screen and lets keys scroll it until Enter or Esc.
 * browse opens the file, notes the colours and cursor and runs a dialog; a key only changes the
 * position in BrowseState, and the redraw after it reads the text again from there. Lines are
 * found by walking the file through TextWindow, so no line index is kept and the first line shown
 * is remembered as a byte position. The area is worked out anew for each key and draw, so the view
 * follows a resize.
 */
#include "textui/browse.hpp"

#include <algorithm>
#include <string>

#include "platform/text.hpp"
#include "textui/dialog.hpp"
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

// A view wholly off the screen comes out with its corners crossed, which browse and draw test with
// empty().
Area clipToScreen(const Ui& ui, const BrowseView& v) {
  return Area{std::max(v.area.top, 1), std::max(v.area.left, 1),
              std::min(v.area.bottom, ui.screen.rows()), std::min(v.area.right, Screen::kCols)};
}

// The offset counts from 1: 3 starts at the third character, and cells past the title's end become
// blanks. Columns beyond the title's length are left to the fill in draw.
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
  // Tabs and short lines write no cells of their own, so the row is blanked first or old text
  // would show through.
  for (int c = area.left; c <= area.right; ++c) ui.screen.set(row, c, Cell{' ', attr});
  const int64_t width = area.width();
  int64_t column = 0;
  return text.scanLine(start, [&](uint8_t b) {
    if (b == '\r') return;
    if (b == '\t') {
      // On to the next multiple of 8: column 3 goes to 8, column 8 to 16.
      column = (column / kTabStop + 1) * kTabStop;
      return;
    }
    // Bytes outside the view still count as columns, and the walk goes on past the right edge
    // because the next line's start is needed.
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
    // At the end of the file nextLine returns its argument, so more steps would not move.
    if (next == pos) break;
    pos = next;
  }
  return pos;
}

// Text and title move together but are clamped apart, as they count from 0 and 1: -8 from offsets
// 3 and 4 gives 0 and 1.
void shiftSideways(BrowseState& s, int64_t by) {
  s.offset = std::clamp<int64_t>(s.offset + by, 0, kMaxOffset);
  s.titleOffset = std::clamp<int64_t>(s.titleOffset + by, 1, kMaxOffset);
}

}  // namespace

// Drops the path: C:\DOCS\A.TXT becomes a blank and A.TXT, padded to the title width.
std::string browseTitle(std::string_view fileName) {
  size_t cut = fileName.find_last_of("\\/:");
  std::string title = " ";
  title += cut == std::string_view::npos ? fileName : fileName.substr(cut + 1);
  return platform::padRight(title, kTitleWidth);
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
    // Bit 7 blinks here, so only the low three bits of the colours change places and both high
    // bits stay: 0x1F gives 0x79, where the plain swap below gives 0xF1.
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

namespace {

// One browsing session: the file, the view and where it stands.
class Browser {
 public:
  // The text and the view are held by reference and must outlive the browser. A zero attribute in
  // the view means the current colours, or their inverse for the title; that inverse reads
  // textAttr_, which must stay declared before titleAttr_.
  Browser(Ui& ui, TextWindow& text, std::string_view fileName, const BrowseView& view)
      : text_(text),
        view_(view),
        followsLastRow_(view.area.bottom >= ui.screen.rows()),
        textAttr_(view.textAttr ? static_cast<uint8_t>(view.textAttr) : attributeOf(ui.colours)),
        titleAttr_(view.titleAttr
                       ? static_cast<uint8_t>(view.titleAttr)
                       : inverseTitleAttribute(textAttr_, isColourDisplay(ui), blinkEnabled(ui))),
        tabWidth_(view.tabWidth > 0 ? view.tabWidth : 8),
        title_(browseTitle(fileName)) {}

  // The area on the screen as it is now: within the rows the terminal shows,
  // and down to its last row when the view reached the last row at the start.
  Area area(const Ui& ui) const {
    Area a = clipToScreen(ui, view_);
    const int lastRow = visibleRows(ui);
    a.bottom = followsLastRow_ ? lastRow : std::min(a.bottom, lastRow);
    return a;
  }
  // A title needs a second row, so that it never takes the only text row.
  bool hasTitle(const Area& a) const { return view_.titlePos != 0 && a.bottom > a.top; }
  int textRows(const Area& a) const { return a.height() - (hasTitle(a) ? 1 : 0); }

  void draw(Ui& ui) {
    const Area a = area(ui);
    if (a.empty()) return;
    // Rows are redrawn each time, but cells beside a short title are not, so a changed area is
    // blanked once.
    if (a != drawnArea_) {
      fillRect(ui, a, ' ', {kKeep, kKeep});
      drawnArea_ = a;
    }
    const bool titled = hasTitle(a);
    if (titled)
      drawTitle(ui, a, view_.titlePos > 0 ? a.top : a.bottom, title_, s_.titleOffset, titleAttr_);
    const int firstTextRow = titled && view_.titlePos > 0 ? a.top + 1 : a.top;
    uint64_t line = s_.firstLine;
    for (int r = 0; r < textRows(a); ++r)
      line = drawLine(ui, text_, a, firstTextRow + r, line, s_.offset, textAttr_, view_.sevenBit);
  }

  // False for the keys that leave.
  bool onKey(const Ui& ui, int k) {
    // At least one line, so that paging still moves when no text row is visible.
    const int rows = std::max(textRows(area(ui)), 1);
    if (k == key::Enter || k == key::Esc) return false;
    if (k == key::sign(key::Down)) {
      s_.firstLine = linesForward(text_, s_.firstLine, 1);
    } else if (k == key::sign(key::Up)) {
      s_.firstLine = linesBack(text_, s_.firstLine, 1);
    } else if (k == key::sign(key::PgDn)) {
      s_.firstLine = linesForward(text_, s_.firstLine, rows);
    } else if (k == key::sign(key::PgUp)) {
      s_.firstLine = linesBack(text_, s_.firstLine, rows);
    } else if (k == key::sign(key::End)) {
      // Counting back from the end puts the file's last line on the bottom text row, if the file
      // fills the view.
      s_.firstLine = linesBack(text_, text_.endOfFile(), rows);
    } else if (k == key::sign(key::Home)) {
      // This also undoes the sideways shift of text and title.
      s_ = BrowseState{};
    } else if (k == key::sign(key::Right)) {
      shiftSideways(s_, 1);
    } else if (k == key::sign(key::Left)) {
      shiftSideways(s_, -1);
    } else if (k == key::Tab || k == key::sign(key::CtrlRight)) {
      shiftSideways(s_, tabWidth_);
    } else if (k == key::sign(key::ShiftTab) || k == key::sign(key::CtrlLeft)) {
      shiftSideways(s_, -tabWidth_);
    }
    return true;
  }

 private:
  TextWindow& text_;
  const BrowseView& view_;
  const bool followsLastRow_;
  const uint8_t textAttr_, titleAttr_;
  const int tabWidth_;
  const std::string title_;
  BrowseState s_;
  // Empty, so it differs from any area that draw gets as far as comparing, and the first draw
  // blanks the area.
  Area drawnArea_ = kNoArea;
  static constexpr Area kNoArea{0, 0, -1, -1};
};

// The colours and the cursor's look come back however the browser ends.
class ColoursAndCursorBack {
 public:
  explicit ColoursAndCursorBack(Ui& ui)
      : ui_(ui), colours_(getColour(ui)), cursor_(ui.screen.cursor) {}
  ~ColoursAndCursorBack() {
    setColour(ui_, colours_);
    showCursor(ui_, cursor_.visible, cursor_.startLine, cursor_.endLine);
  }
  ColoursAndCursorBack(const ColoursAndCursorBack&) = delete;
  ColoursAndCursorBack& operator=(const ColoursAndCursorBack&) = delete;

 private:
  Ui& ui_;
  Colours colours_;
  Cursor cursor_;
};

}  // namespace

platform::Status browse(Ui& ui, std::string_view fileName, const BrowseView& view) {
  TextWindow text;
  if (!text.open(fileName)) return platform::Status::failure(text.error());
  Browser browser(ui, text, fileName, view);
  if (browser.area(ui).empty()) return {};
  // Must be built before the cursor is hidden, or it would bring back a hidden cursor.
  const ColoursAndCursorBack back(ui);
  showCursor(ui, false);
  Dialog<std::monostate> dialog;
  dialog.coding = KeyCoding::Sign;
  // After a resize the caller's background is painted first, so that the text lands on top of it.
  dialog.draw = [&browser, &view, resizes = ui.resizes](Ui& u) mutable {
    if (view.behind && u.resizes != resizes) view.behind(u);
    resizes = u.resizes;
    browser.draw(u);
  };
  // Every other key may have moved the view: the text rows are drawn again.
  dialog.onKey = [&browser](Ui& u, int k) {
    return browser.onKey(u, k) ? Outcome<std::monostate>::redraw()
                               : Outcome<std::monostate>::leave();
  };
  runDialog(ui, dialog);
  return {};
}

}  // namespace textui
