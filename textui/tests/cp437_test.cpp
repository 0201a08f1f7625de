/*
 * Checks the code page 437 conversions in both directions: single bytes to glyphs and back, whole
 * strings to and from UTF-8, and bytes to plain ASCII. Hand-picked tables fix the special cases,
 * and loops over the byte range prove that the maps agree with each other.
 */
#include "textui/cp437.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace textui {
namespace {

TEST(Cp437, GlyphsOfRepresentativeBytes) {
  struct Row {
    int byte;
    char32_t glyph;
  } rows[] = {
      {0x01, U'☺'}, {0x0F, U'☼'}, {0x18, U'↑'}, {0x1F, U'▼'}, {'A', U'A'},   {0x7F, U'⌂'},
      {0x80, U'Ç'}, {0x9E, U'₧'}, {0xA9, U'⌐'}, {0xB0, U'░'}, {0xB3, U'│'},  {0xC5, U'┼'},
      {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'},  {0xE1, U'ß'},
      {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.byte);
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(r.byte)), r.glyph);
  }
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b))), b);
  }
  // Byte 0 shows as a blank; a typed blank is the space character.
  EXPECT_EQ(unicodeToCp437(cp437ToUnicode(0)), 32);
}

TEST(Cp437, ReverseMapTakesAsciiAliasesAndRefusesTheRest) {
  EXPECT_EQ(unicodeToCp437(U'\r'), 13);
  EXPECT_EQ(unicodeToCp437(U'\x1B'), 27);
  // The Greek letters share a byte with the look-alikes of the glyph table: beta with the sharp s
  // at 0xE1, mu with the micro sign at 0xE6.
  EXPECT_EQ(unicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(unicodeToCp437(U'μ'), 0xE6);
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'漢'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(0x10FFFF), std::nullopt);
}

TEST(Cp437, Utf8OfMixedText) {
  EXPECT_EQ(cp437ToUtf8("a\xC9\xCD\xBB\x01"), "a╔═╗☺");
  // The explicit length keeps the leading zero byte; without it the string would end there and be
  // empty.
  EXPECT_EQ(cp437ToUtf8(std::string("\0x", 2)), " x");
  EXPECT_EQ(cp437ToUtf8(""), "");
}

// A well-formed character without a glyph gives one mark, but malformed input gives one for each
// bad byte: the two overlong forms of 2 and 3 bytes give five. After a broken lead byte, reading
// resumes at the very next byte, so the bracket in the eighth row survives.
TEST(Cp437, Utf8TextToScreenBytes) {
  struct Row {
    const char* name;
    std::string utf8;
    std::string cp437;
  } rows[] = {
      {"ASCII stays", "TAGS.TXT", "TAGS.TXT"},
      {"accents and box lines", "café ╔═╗", "caf\x82 \xC9\xCD\xBB"},
      {"pictographs of the low bytes", "☺♪", "\x01\x0D"},
      {"no such glyph", "€uro", "?uro"},
      {"control characters", "a\tb\x7F", "a?b?"},
      {"a stray continuation byte", "a\x80" "b", "a?b"},
      {"a cut-off character at the end", "ab\xC3", "ab?"},
      {"a broken character keeps the byte after it", "\xC3(x", "?(x"},
      {"overlong forms", "\xC0\xA1\xE0\x81\x81", "?????"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"beyond the last code point", "\xF4\x90\x80\x80", "????"},
      {"four bytes, no glyph", "\xF0\x9F\x98\x80", "?"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(utf8ToCp437(r.utf8), r.cp437);
  }
  EXPECT_EQ(utf8ToCp437("x\xFFy", '_'), "x_y");
}

TEST(Cp437, EveryGlyphReadsBackFromUtf8) {
  // Byte 0 could not pass, since it is shown as a space and would read back as 32.
  for (int b = 32; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(byte)), byte);
  }
}

TEST(Cp437, AsciiLookAlikes) {
  struct Row {
    int byte;
    char ascii;
  } rows[] = {{'A', 'A'}, {0xC9, '+'}, {0xCD, '='}, {0xC4, '-'}, {0xB3, '|'}, {0xBA, '|'},
              {0xDB, '#'}, {0x82, 'e'}, {0x9A, 'U'}, {0xFF, ' '}, {0x18, '^'}, {0x00, ' '}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.byte);
    EXPECT_EQ(cp437ToAscii(static_cast<uint8_t>(r.byte)), r.ascii);
  }
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // isprint is undefined for negative values other than EOF, hence the cast where char is
    // signed.
    EXPECT_TRUE(std::isprint(static_cast<unsigned char>(cp437ToAscii(static_cast<uint8_t>(b)))));
  }
}

}  // namespace
}  // namespace textui
