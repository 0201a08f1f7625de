#include "platform/text.hpp"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Every byte: only a-z and A-Z move, by exactly the distance between the two alphabets.
TEST(Ascii, OneByteFoldsLettersOnly) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool small = b >= 0x61 && b <= 0x7A;
    const bool capital = b >= 0x41 && b <= 0x5A;
    EXPECT_EQ(static_cast<unsigned char>(upperAscii(c)), small ? b - 0x20 : b) << "byte " << b;
    EXPECT_EQ(static_cast<unsigned char>(lowerAscii(c)), capital ? b + 0x20 : b) << "byte " << b;
  }
}

// Texts are upper-cased eight bytes at a time: every byte value at every
// place of a step and in the tail after the last whole step, the reused
// buffer of upperAsciiInto shrinking and growing.
TEST(Ascii, EveryByteAtEveryPlaceOfAText) {
  std::string out = "left over from before";
  for (size_t length = 1; length <= 19; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string text(length, 'q');
        text[at] = static_cast<char>(b);
        std::string want(length, 'Q');
        want[at] = b >= 0x61 && b <= 0x7A ? static_cast<char>(b - 0x20) : static_cast<char>(b);
        upperAsciiInto(text, out);
        ASSERT_EQ(out, want) << "byte " << b << " at " << at << " of " << length;
        ASSERT_EQ(upperAscii(text), want) << "byte " << b << " at " << at << " of " << length;
      }
    }
  }
}

TEST(Ascii, Strings) {
  struct Row {
    std::string_view in, upper, lower;
  };
  const Row rows[] = {
      {"", "", ""},
      {"pyxlet.ini", "PYXLET.INI", "pyxlet.ini"},
      {"Mixed_Case-09 @[`{", "MIXED_CASE-09 @[`{", "mixed_case-09 @[`{"},
      // CP437 letters (e with acute 0x82, E with acute 0x90, u umlaut 0x81) stay as they are.
      {"caf\x82 \x90t\x81", "CAF\x82 \x90T\x81", "caf\x82 \x90t\x81"},
      {std::string_view("a\0b", 3), std::string_view("A\0B", 3), std::string_view("a\0b", 3)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(upperAscii(r.in), r.upper) << "input \"" << r.in << "\"";
    EXPECT_EQ(lowerAscii(r.in), r.lower) << "input \"" << r.in << "\"";
  }
}

TEST(Ascii, Comparisons) {
  struct Row {
    std::string_view a, b;
    bool equal;
    int order;  // sign of compareNoCase(a, b)
    bool prefix;  // startsWithNoCase(a, b)
  };
  const Row rows[] = {
      {"", "", true, 0, true},
      {"Tags.TAG", "TAGS.tag", true, 0, true},
      {"abc", "abd", false, -1, false},
      {"ABD", "abc", false, 1, false},
      {"abc", "ab", false, 1, true},
      {"ab", "ABC", false, -1, false},
      // "_" (0x5F) lies between "Z" and "a": compared upper-cased it follows every letter.
      {"a_", "az", false, 1, false},
      {"A_", "aZ", false, 1, false},
      // CP437 bytes compare unsigned and are not folded: 0x82 (e acute) is not 0x90 (E acute).
      {"\x82", "\x90", false, -1, false},
      {"\x82", "z", false, 1, false},
      {"\x82X", "\x82x", true, 0, true},
      // Only letters fold: "@" (0x40) and "`" (0x60) are not a case pair, nor "[" and "{".
      {"@", "`", false, -1, false},
      {"[", "{", false, -1, false},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Row& r : rows) {
    EXPECT_EQ(equalNoCase(r.a, r.b), r.equal) << "\"" << r.a << "\" vs \"" << r.b << "\"";
    EXPECT_EQ(equalNoCase(r.b, r.a), r.equal) << "\"" << r.b << "\" vs \"" << r.a << "\"";
    EXPECT_EQ(sign(compareNoCase(r.a, r.b)), r.order) << "\"" << r.a << "\" vs \"" << r.b << "\"";
    EXPECT_EQ(sign(compareNoCase(r.b, r.a)), -r.order) << "\"" << r.b << "\" vs \"" << r.a << "\"";
    EXPECT_EQ(startsWithNoCase(r.a, r.b), r.prefix) << "\"" << r.a << "\" starts with \"" << r.b << "\"";
  }
}

// Each blank set against texts with blanks of every kind at either end:
// only the named bytes go, and only at the ends.
TEST(Trim, OnlyTheNamedBlanksAtTheEnds) {
  using namespace std::string_view_literals;
  struct Row {
    std::string_view in, blanks, left, right, both;
  };
  const Row rows[] = {
      {"", kSpace, "", "", ""},
      {"   ", kSpace, "", "", ""},
      {"abc", kSpace, "abc", "abc", "abc"},
      {"  a b  ", kSpace, "a b  ", "  a b", "a b"},
      // A tab, CR, LF or NUL is text for the space alone.
      {"\t a \t", kSpace, "\t a \t", "\t a \t", "\t a \t"},
      {" a\r\n", kSpace, "a\r\n", " a\r\n", "a\r\n"},
      {" \0a\0 "sv, kSpace, "\0a\0 "sv, " \0a\0"sv, "\0a\0"sv},
      {"\t a \t", kSpaceOrTab, "a \t", "\t a", "a"},
      {" \t \t", kSpaceOrTab, "", "", ""},
      {" \0a\0 "sv, kSpaceOrNul, "a\0 "sv, " \0a"sv, "a"},
      {"a\0\0 \0"sv, kSpaceOrNul, "a\0\0 \0"sv, "a", "a"},
      {"\t\0"sv, kSpaceOrNul, "\t\0"sv, "\t", "\t"},
      // Bytes from 128 up are never blanks.
      {" \xFF \xA0 ", kSpace, "\xFF \xA0 ", " \xFF \xA0", "\xFF \xA0"},
  };
  for (const Row& r : rows) {
    const std::string name = "\"" + std::string(r.in) + "\" blanks of " + std::to_string(r.blanks.size());
    EXPECT_EQ(trimLeft(r.in, r.blanks), r.left) << name;
    EXPECT_EQ(trimRight(r.in, r.blanks), r.right) << name;
    EXPECT_EQ(trim(r.in, r.blanks), r.both) << name;
    EXPECT_EQ(isBlank(r.in, r.blanks), r.both.empty()) << name;
    std::string inPlace(r.in);
    trimRightInPlace(inPlace, r.blanks);
    EXPECT_EQ(inPlace, r.right) << name;
    inPlace = r.in;
    trimInPlace(inPlace, r.blanks);
    EXPECT_EQ(inPlace, r.both) << name;
  }
  EXPECT_EQ(trim("  x  "), "x");  // the space alone unless told
  EXPECT_TRUE(isBlank(""));
  EXPECT_FALSE(isBlank(" \t"));
}

TEST(Fit, CutOrFilled) {
  struct Row {
    std::string_view in;
    size_t width;
    char pad;
    std::string_view fit, padded;
  };
  const Row rows[] = {
      {"", 0, ' ', "", ""},
      {"", 3, ' ', "   ", "   "},
      {"abc", 5, ' ', "abc  ", "abc  "},
      {"abc", 3, ' ', "abc", "abc"},
      {"abcdef", 3, ' ', "abc", "abcdef"},
      {"ab", 4, '\0', std::string_view("ab\0\0", 4), std::string_view("ab\0\0", 4)},
      {"ab  ", 2, '.', "ab", "ab  "},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(fitted(r.in, r.width, r.pad), r.fit) << "\"" << r.in << "\" to " << r.width;
    EXPECT_EQ(padRight(r.in, r.width, r.pad), r.padded) << "\"" << r.in << "\" to " << r.width;
  }
  EXPECT_EQ(fitted("x", 3), "x  ");
  EXPECT_EQ(padRight("x", 3), "x  ");
}

TEST(ZeroPadded, LeadingZerosUpToTheDigits) {
  struct Row {
    long long n;
    int digits;
    std::string_view out;
  };
  const Row rows[] = {
      {0, 2, "00"},      {7, 2, "07"},       {10, 2, "10"},     {99, 2, "99"},
      {123, 2, "123"},   {5, 3, "005"},      {2026, 4, "2026"}, {26, 4, "0026"},
      {-5, 2, "-5"},     {-5, 3, "-05"},     {-123, 2, "-123"}, {7, 0, "7"},
      {0, 1, "0"},       {1234567890123LL, 2, "1234567890123"},
  };
  for (const Row& r : rows) EXPECT_EQ(zeroPadded(r.n, r.digits), r.out) << r.n << " in " << r.digits;
}

}  // namespace
}  // namespace platform
