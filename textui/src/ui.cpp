/*
 * Draws into the in-memory screen and keeps the colours, cursor and scheme that go with it. The
 * drawing functions change only this state; present() hands the finished screen to the backend, so
 * nothing drawn appears before that call. Colour values below zero mean "leave as it is"
 * throughout. saveScreenPart() and restoreScreen() share one array layout, a fixed header followed
 * by the cells row by row.
 */
#include "textui/ui.hpp"

#include <algorithm>

namespace textui {

ColourScheme colourScheme() { return ColourScheme{0, 8, 7, 10, 8, 0, 7}; }
ColourScheme monochromeScheme() { return ColourScheme{0, 0, 7, 7, 0, 0, 7}; }

Ui::Ui(Backend& backend)
    : term(backend),
      screen(backend.rows()),
      colourDisplay(backend.colourDisplay()),
      scheme(colourDisplay ? colourScheme() : monochromeScheme()) {
  // The start-up reset of the mouse driver: the pointer state is known from
  // the first event on.
  int buttons = 0;
  // Stays in the constructor's body because it receives the whole object, whose members must exist
  // by then.
  mouseReset(*this, buttons);
}

// --- Colours ---------------------------------------------------------------

bool isColourDisplay(const Ui& ui) { return ui.colourDisplay; }
bool blinkEnabled(const Ui& ui) { return ui.screen.blink; }
void setBlink(Ui& ui, bool on) { ui.screen.blink = on; }

// Each half is set on its own: a negative value keeps the current one, others are cut to 0-15.
void setColour(Ui& ui, Colours colours) {
  if (colours.fg >= 0) ui.colours.fg = colours.fg & 15;
  if (colours.bg >= 0) ui.colours.bg = colours.bg & 15;
}

Colours getColour(const Ui& ui) { return ui.colours; }

void colour(Ui& ui, bool colourSetting) {
  // A display without colour gets the monochrome scheme whatever the setting says.
  ui.scheme = colourSetting && ui.colourDisplay ? colourScheme() : monochromeScheme();
}

// --- Drawing ---------------------------------------------------------------

void fillRect(Ui& ui, Rect rect, int ch, Colours colours) {
  const int fg = colours.fg, bg = colours.bg;
  if (ch < 0 && fg < 0 && bg < 0) return;
  const int top = std::max(rect.top, 1);
  const int left = std::max(rect.left, 1);
  const int bottom = std::min(rect.bottom, ui.screen.rows());
  const int right = std::min(rect.right, ui.screen.cols());
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      // The old cell is read first so that the parts not asked for survive. On attribute 70 hex,
      // foreground 15 alone gives 7F, and background 1 alone gives 10.
      Cell cell = ui.screen.at(row, col);
      if (ch >= 0) cell.ch = static_cast<uint8_t>(ch);
      if (fg >= 0) cell.attr = static_cast<uint8_t>((cell.attr & 0xF0) | (fg & 15));
      if (bg >= 0) cell.attr = static_cast<uint8_t>((cell.attr & 0x0F) | ((bg & 15) << 4));
      ui.screen.set(row, col, cell);
    }
  }
}

void printAt(Ui& ui, int row, int col, std::string_view text, Colours colours) {
  setColour(ui, colours);
  setCursor(ui, row, col);
  // Taken after setColour(), so a negative half of the argument uses the current colour. The
  // colours stay set after the print.
  const Attr attr = attributeOf(ui.colours);
  // Like a print to the console the text runs on past column 80 into the next
  // row; whatever would fall below the last row is dropped.
  int r = row, c = col;
  // The text starts from the position as given, not from the clamped cursor: with column 0 the
  // first character is dropped and the second lands in column 1.
  for (char raw : text) {
    uint8_t ch = static_cast<uint8_t>(raw);
    if (ch == '\n' || ch == '\r') ch = ' ';
    ui.screen.set(r, c, Cell{ch, attr});
    if (++c > Screen::kCols) {
      c = 1;
      ++r;
    }
  }
  // When the text ends beyond the last row the cursor stays at the start position: one character
  // at row 25, column 80 of a 25-row screen leaves it there.
  if (ui.screen.inside(r, c)) {
    ui.screen.cursor.row = r;
    ui.screen.cursor.col = c;
  }
}

int visibleRows(const Ui& ui) { return std::clamp(ui.term.visibleRows(), 1, ui.screen.rows()); }

void clearScreen(Ui& ui) {
  fillRect(ui, Rect{1, 1, ui.screen.rows(), Screen::kCols}, ' ', ui.colours);
  setCursor(ui, 1, 1);
}

// --- Saved screens ---------------------------------------------------------

namespace {
// Words before the cells: five for the cursor, two for the colours, four for the edges.
// restoreScreen() reads them by index, so a change of order or number must be made in both
// functions.
constexpr size_t kSavedHeader = 11;
}

SavedScreen saveScreenPart(const Ui& ui, Rect rect) {
  const Cursor& cur = ui.screen.cursor;
  const int top = std::max(rect.top, 1);
  const int left = std::max(rect.left, 1);
  const int bottom = std::min(rect.bottom, ui.screen.rows());
  const int right = std::min(rect.right, ui.screen.cols());
  auto word = [](int v) { return static_cast<uint16_t>(v); };
  SavedScreen saved = {word(cur.visible ? 1 : 0),
                       word(cur.row),
                       word(cur.col),
                       word(cur.startLine),
                       word(cur.endLine),
                       word(ui.colours.fg),
                       word(ui.colours.bg),
                       word(top),
                       word(left),
                       word(bottom),
                       word(right)};
  // restoreScreen() ignores an array that holds only the header, so such a save brings back
  // neither cursor nor colours.
  if (top > bottom || left > right) return saved;  // an empty rectangle holds no screen
  saved.reserve(kSavedHeader + static_cast<size_t>(bottom - top + 1) * (right - left + 1));
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      const Cell cell = ui.screen.at(row, col);
      // Character in the low byte, attribute in the high byte: 41 hex with attribute 1F is stored
      // as 1F41.
      saved.push_back(static_cast<uint16_t>(cell.ch | (cell.attr << 8)));
    }
  }
  return saved;
}

SavedScreen saveScreen(const Ui& ui) {
  return saveScreenPart(ui, Rect{1, 1, ui.screen.rows(), ui.screen.cols()});
}

void restoreScreen(Ui& ui, const SavedScreen& saved) {
  if (saved.size() <= kSavedHeader) return;
  const int top = saved[7], left = saved[8], bottom = saved[9], right = saved[10];
  // The array may come from a screen of another size: restore the cells it
  // holds, never read past its end.
  size_t i = kSavedHeader;
  // The index advances even for cells that set() drops as off the screen, so the later cells still
  // land in their own places.
  for (int row = top; row <= bottom && i < saved.size(); ++row) {
    for (int col = left; col <= right && i < saved.size(); ++col, ++i) {
      ui.screen.set(
          row, col,
          Cell{static_cast<uint8_t>(saved[i] & 0xFF), static_cast<uint8_t>(saved[i] >> 8)});
    }
  }
  Cursor& cur = ui.screen.cursor;
  cur.visible = saved[0] != 0;
  // Clamped to the present screen, which may have fewer rows than the saved one.
  setCursor(ui, saved[1], saved[2]);
  cur.startLine = saved[3];
  cur.endLine = saved[4];
  setColour(ui, Colours{saved[5], saved[6]});
}

// --- Cursor ----------------------------------------------------------------

void setCursor(Ui& ui, int row, int col) {
  ui.screen.cursor.row = std::clamp(row, 1, ui.screen.rows());
  ui.screen.cursor.col = std::clamp(col, 1, ui.screen.cols());
}

void showCursor(Ui& ui, bool on, int startLine, int endLine) {
  ui.screen.cursor.visible = on;
  ui.screen.cursor.startLine = startLine;
  ui.screen.cursor.endLine = endLine;
}

void present(Ui& ui) { ui.term.present(ui.screen); }

void beep(Ui& ui) {
  if (!ui.soundOff) ui.term.bell();
}

}  // namespace textui
