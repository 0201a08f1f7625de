// The look of an attribute byte on terminals with 16, 8 or no colours.
#include "textui/ncurses_backend.hpp"

namespace textui {

namespace {

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the curses order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kCursesOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int cursesColour(int dos) { return kCursesOfDos[dos & 7] + (dos & 8); }

}  // namespace

CellStyle cellStyle(uint8_t attr, bool blinkMode, ColourDepth depth) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  CellStyle style;
  if (attr & 0x80) {
    if (blinkMode) style.blink = true;
    else bg += 8;
  }
  switch (depth) {
    case ColourDepth::Sixteen:
      style.fg = cursesColour(fg);
      style.bg = cursesColour(bg);
      break;
    case ColourDepth::Eight:  // bright foregrounds by bold, bright backgrounds dark
      style.fg = cursesColour(fg & 7);
      style.bg = cursesColour(bg & 7);
      style.bold = fg >= 8;
      break;
    case ColourDepth::None:  // light grey and the bright backgrounds show reversed
      style.reverse = bg == 7 || bg >= 9;
      style.bold = fg >= 8;
      break;
  }
  return style;
}

int cursorStyle(int startLine, int endLine) {
  constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3;
  return endLine - startLine >= 2 ? kBlinkingBlock : kBlinkingUnderline;
}

}  // namespace textui
