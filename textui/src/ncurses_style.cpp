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
  const bool bit7 = (attr & 0x80) != 0;
  CellStyle style;
  switch (depth) {
    case ColourDepth::Sixteen:
      if (bit7 && !blinkMode) bg += 8;
      style.blink = bit7 && blinkMode;
      style.fg = cursesColour(fg);
      style.bg = cursesColour(bg);
      break;
    case ColourDepth::Eight:
      // Bright foregrounds by bold; a bright background shows as its plain
      // colour, never as blinking text (many such terminals blink for real).
      // Text of the same hue as that plain colour is made bold, so that it
      // stays readable as it was on the bright background.
      style.fg = cursesColour(fg & 7);
      style.bg = cursesColour(bg);
      style.bold = fg >= 8 || (bit7 && !blinkMode && (fg & 7) == bg);
      break;
    case ColourDepth::None:  // light grey and the bright backgrounds show reversed
      if (bit7 && !blinkMode) bg += 8;
      style.blink = bit7 && blinkMode;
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
