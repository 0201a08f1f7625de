// The look of a cell on terminals with 16, 8 or no colours, with or without UTF-8.
#include "textui/terminal_look.hpp"

#include <cwchar>

#include "textui/cp437.hpp"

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

std::string sgr(const CellStyle& style) {
  std::string out = "\x1b[0";
  auto add = [&out](int n) { out += ";" + std::to_string(n); };
  if (style.fg >= 0 && style.fg != 7) add(style.fg < 8 ? 30 + style.fg : 90 + style.fg - 8);
  if (style.bg > 0) add(style.bg < 8 ? 40 + style.bg : 100 + style.bg - 8);
  if (style.bold) add(1);
  if (style.blink) add(5);
  if (style.reverse) add(7);
  return out + "m";
}

Glyphs::Glyphs(bool utf8) {
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<uint8_t>(b);
    const char32_t glyph = cp437ToUnicode(ch);
    // Where the locale knows no width it has no say: the caller has decided on UTF-8.
    const int width = glyph < 32 ? 0 : ::wcwidth(static_cast<wchar_t>(glyph));
    if (utf8 && (width == 1 || width < 0)) {
      codes_[ch] = glyph;
      texts_[ch] = cp437ToUtf8(std::string(1, static_cast<char>(ch)));
    } else {
      const char look = cp437ToAscii(ch);
      const char shown = (look >= 32 && look < 127) ? look : ' ';
      codes_[ch] = static_cast<char32_t>(shown);
      texts_[ch] = std::string(1, shown);
    }
  }
}

int cursorStyle(int startLine, int endLine) {
  constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3;
  return endLine - startLine >= 2 ? kBlinkingBlock : kBlinkingUnderline;
}

}  // namespace textui
