#pragma once
// How a cell of the screen model looks on a terminal, for every backend that
// paints one: the colours and attributes of an attribute byte at 16, 8 or no
// colours, the same as an SGR sequence, the glyph of each CP437 byte and the
// cursor shape.
#include <array>
#include <cstdint>
#include <string>

namespace textui {

// How many colours the terminal shows, which decides how attributes degrade.
enum class ColourDepth { None, Eight, Sixteen };

// What one attribute byte looks like on a terminal of the given depth.
// Colours are curses colour numbers (0..15, the ANSI order); -1 when the
// depth has none.
struct CellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};
// blinkMode: the screen's blink switch (true: bit 7 blinks; false: it selects
// a bright background).
CellStyle cellStyle(uint8_t attr, bool blinkMode, ColourDepth depth);

// The SGR sequence that shows a style, from the terminal's plain state on.
// A light grey foreground and a black background are left to the terminal's
// own default colours, so that the screen fits any terminal theme.
std::string sgr(const CellStyle& style);

// The terminal's cursor style (the DECSCUSR number) for a cursor shape of
// scan lines startLine..endLine: a blinking block for a shape of three lines
// or more (the half-height block of insert mode, a full block), a blinking
// underline otherwise, so that insert and overwrite mode look different.
int cursorStyle(int startLine, int endLine);

// What each CP437 byte shows as: its Unicode glyph on a UTF-8 terminal, its
// ASCII look-alike otherwise (and for a glyph the locale would not show in
// exactly one column, which would shift the rest of the row).
class Glyphs {
 public:
  explicit Glyphs(bool utf8);
  char32_t code(uint8_t ch) const { return codes_[ch]; }
  // The bytes to write: UTF-8, or the single ASCII byte.
  const std::string& text(uint8_t ch) const { return texts_[ch]; }

 private:
  std::array<char32_t, 256> codes_{};
  std::array<std::string, 256> texts_;
};

}  // namespace textui
