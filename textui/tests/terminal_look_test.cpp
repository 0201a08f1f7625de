// Attribute bytes and CP437 bytes as the terminal backends show them at 16, 8
// and no colours, with and without UTF-8.
#include <gtest/gtest.h>

#include <cstdio>

#include "textui/terminal_look.hpp"

namespace textui {
namespace {

struct StyleRow {
  uint8_t attr;
  bool blinkMode;
  ColourDepth depth;
  CellStyle expected;
};

// curses colour numbers
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6,
              kWhite = 7, kBright = 8;

TEST(TerminalLook, AttributesMapToCursesColours) {
  using D = ColourDepth;
  const StyleRow rows[] = {
      {0x07, false, D::Sixteen, {kWhite, kBlack}},
      {0x1f, false, D::Sixteen, {kWhite + kBright, kBlue}},
      {0x4e, false, D::Sixteen, {kYellow + kBright, kRed}},  // yellow is bright brown
      {0x30, false, D::Sixteen, {kBlack, kCyan}},
      {0x60, false, D::Sixteen, {kBlack, kYellow}},         // brown
      {0x25, false, D::Sixteen, {kMagenta, kGreen}},
      {0x78, false, D::Sixteen, {kBlack + kBright, kWhite}},
      // Bit 7: a bright background while blinking is off, blinking otherwise.
      {0x9f, false, D::Sixteen, {kWhite + kBright, kBlue + kBright}},
      {0x9f, true, D::Sixteen, {kWhite + kBright, kBlue, false, true}},
      {0xf0, false, D::Sixteen, {kBlack, kWhite + kBright}},
      // Eight colours: bright foreground by bold, a bright background as its
      // plain colour, and bit 7 never blinks.
      {0x1f, false, D::Eight, {kWhite, kBlue, true}},
      {0x9e, false, D::Eight, {kYellow, kBlue, true}},
      {0xf0, false, D::Eight, {kBlack, kWhite}},
      {0xc1, true, D::Eight, {kBlue, kRed}},
      {0x87, true, D::Eight, {kWhite, kBlack}},
      // Text of the bright background's hue stays readable by bold.
      {0x80, false, D::Eight, {kBlack, kBlack, true}},  // black on dark grey
      {0x91, false, D::Eight, {kBlue, kBlue, true}},    // blue on light blue
      {0x91, true, D::Eight, {kBlue, kBlue}},           // blinking blue on blue, as it was
      // No colours: light backgrounds reversed, bright text bold.
      {0x07, false, D::None, {}},
      {0x70, false, D::None, {-1, -1, false, false, true}},
      {0x0f, false, D::None, {-1, -1, true}},
      {0xf0, false, D::None, {-1, -1, false, false, true}},
      {0x80, false, D::None, {}},                           // dark grey background
      {0x87, true, D::None, {-1, -1, false, true}},
  };
  for (const StyleRow& row : rows) {
    char name[64];
    std::snprintf(name, sizeof name, "attr %02X blink %d depth %d", row.attr, row.blinkMode,
                  static_cast<int>(row.depth));
    SCOPED_TRACE(name);
    CellStyle got = cellStyle(row.attr, row.blinkMode, row.depth);
    EXPECT_EQ(got.fg, row.expected.fg);
    EXPECT_EQ(got.bg, row.expected.bg);
    EXPECT_EQ(got.bold, row.expected.bold);
    EXPECT_EQ(got.blink, row.expected.blink);
    EXPECT_EQ(got.reverse, row.expected.reverse);
  }
}

TEST(TerminalLook, CursorShapesShowAsBlockOrUnderline) {
  constexpr int kBlock = 1, kUnderline = 3;
  const struct {
    int startLine, endLine, style;
  } rows[] = {{4, 7, kBlock}, {0, 7, kBlock}, {5, 7, kBlock}, {6, 7, kUnderline}, {7, 7, kUnderline},
              {11, 12, kUnderline}, {0, 13, kBlock}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.startLine << "-" << r.endLine);
    EXPECT_EQ(cursorStyle(r.startLine, r.endLine), r.style);
  }
}

// The SGR of a style: light grey on black is the terminal's own colours,
// bright colours are the 90s and 100s, and blink, bold and reverse follow.
TEST(TerminalLook, StylesBecomeSgrSequences) {
  using D = ColourDepth;
  const struct {
    uint8_t attr;
    bool blinkMode;
    ColourDepth depth;
    const char* sgr;
  } rows[] = {
      {7, true, D::Sixteen, "\x1b[0m"},           {14, true, D::Sixteen, "\x1b[0;93m"},
      {25, true, D::Sixteen, "\x1b[0;94;44m"},    {0x4E, true, D::Sixteen, "\x1b[0;93;41m"},
      {0x1F, true, D::Sixteen, "\x1b[0;97;44m"},  {0x8C, true, D::Sixteen, "\x1b[0;91;5m"},
      {0x70, true, D::Sixteen, "\x1b[0;30;47m"},
      // A bright background without blinking, and the degraded depths.
      {0x9F, false, D::Sixteen, "\x1b[0;97;104m"}, {0x1F, false, D::Eight, "\x1b[0;44;1m"},
      {0x70, false, D::None, "\x1b[0;7m"},         {0x0F, false, D::None, "\x1b[0;1m"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(row.attr) << " depth " << static_cast<int>(row.depth));
    EXPECT_EQ(sgr(cellStyle(row.attr, row.blinkMode, row.depth)), row.sgr);
  }
}

// UTF-8 shows every byte as its one-column glyph (byte 0 a blank); without it
// every byte is a printable ASCII look-alike, so no byte acts as a control.
TEST(TerminalLook, GlyphsAreUtf8OrPrintableAscii) {
  const Glyphs utf8(true), ascii(false);
  EXPECT_EQ(utf8.text(0xFE), "\xE2\x96\xA0");
  EXPECT_EQ(utf8.text(0x1B), "\xE2\x86\x90");
  EXPECT_EQ(utf8.text(0), " ");
  EXPECT_EQ(utf8.code(0xC4), U'\u2500');
  EXPECT_EQ(ascii.text(0xFE), "#");
  EXPECT_EQ(ascii.text(0x1B), "<");
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string& text = ascii.text(static_cast<uint8_t>(b));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_TRUE(text[0] >= 32 && text[0] < 127);
    EXPECT_EQ(ascii.code(static_cast<uint8_t>(b)), static_cast<char32_t>(text[0]));
  }
}

}  // namespace
}  // namespace textui
