#pragma once
// The 80x25 screen that both consoles keep: every console operation is first
// applied here, exactly as the DOS program wrote into video memory, so the
// fault report can capture the screen whatever the output goes to.
#include <cstdint>
#include <string_view>

#include "textui/screen.hpp"

namespace harvelt {

class ScreenConsole {
 public:
  static constexpr int kRows = 25;

  void setColour(int attr) { attr_ = static_cast<uint8_t>(attr); }
  uint8_t colour() const { return attr_; }
  // Every byte is a glyph: control bytes are stored, never interpreted.
  void write(std::string_view text);
  void put(uint8_t ch);
  // Column 1 of the next row, scrolling the window at its bottom row.
  void endLine();
  void carriageReturn();
  void backspace();
  void clearToEndOfLine();
  // Blanks the window (the whole screen while no window is set), cursor to its top.
  void clearScreen();
  // Absolute position, clamped to the screen.
  void gotoRowCol(int row, int col);
  // Output scrolls inside rows top..bottom from now on; the cursor goes to the top row.
  void setWindow(int top, int bottom);
  int windowTop() const { return top_; }
  int windowBottom() const { return bottom_; }

  const textui::Screen& screen() const { return screen_; }

 private:
  void lineFeed();

  textui::Screen screen_{kRows};
  uint8_t attr_ = 7;
  int top_ = 1;
  int bottom_ = kRows;
  bool pendingWrap_ = false;  // the last column was written; the next byte wraps
};

}  // namespace harvelt
