// Transliteration of code page 437 into plain ASCII for 7-bit echo areas.
#include "pyxlet/high_ascii.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pyxlet {
namespace {

// "*" stands for the HIGHBIT= character. Written out code by code from the
// documented table and line-drawing groups, 128 to 255 in order.
const std::vector<std::string> kExpected = {
    "C,", "u\"", "e'", "a^", "a\"", "`a", "a*", "c,",       // 128-135
    "e^", "e\"", "`e", "i\"", "i^", "`i", "A\"", "A",       // 136-143
    "E'", "ae", "AE", "o^", "o\"", "`o", "u^", "`u",        // 144-151
    "y\"", "O\"", "U\"", "`C,", "Pnd", "Yen", "Pt", "FL",   // 152-159
    "a'", "i'", "o'", "u'", "n~", "N~", "*", "*",           // 160-167
    "?", "*", "*", "1/2", "1/4", "!", "<", ">",             // 168-175
    "|", "|", "|", "|", "|", "|", "|", "+",                 // 176-183
    "+", "|", "|", "+", "+", "+", "+", "+",                 // 184-191
    "+", "+", "+", "|", "-", "+", "|", "|",                 // 192-199
    "+", "+", "+", "+", "|", "-", "+", "+",                 // 200-207
    "+", "+", "+", "+", "+", "+", "+", "+",                 // 208-215
    "+", "+", "+", "*", "*", "*", "*", "*",                 // 216-223
    "*", "*", "*", "*", "*", "*", "*", "*",                 // 224-231
    "*", "*", "*", "*", "*", "*", "*", "*",                 // 232-239
    "*", "*", "*", "*", "*", "*", "*", "*",                 // 240-247
    "*", "*", "*", "*", "*", "*", "*", "*",                 // 248-255
};

// Turns a table entry into the text the conversion should give. The whole entry is compared, so
// "a*" for code 134 stays as it is and only a lone "*" becomes the HIGHBIT= character.
std::string withHighBit(const std::string& expected, char highBit) {
  return expected == "*" ? std::string(1, highBit) : expected;
}

TEST(HighAscii, EveryHighCodeAgainstTheTable) {
  // Stops here if the table has the wrong size, since the loop indexes it with code - 128.
  ASSERT_EQ(kExpected.size(), 128u);
  // An empty setting gives '#', and of a longer one only the first character is used: "xyz" gives
  // 'x'.
  for (const auto& [highBit, character] :
       std::vector<std::pair<std::string, char>>{{"", '#'}, {"~", '~'}, {"xyz", 'x'}}) {
    for (int code = 128; code <= 255; ++code) {
      SCOPED_TRACE("code " + std::to_string(code) + ", HIGHBIT=" + highBit);
      // The letters on both sides show that nothing but the high code is replaced: with code 129
      // between them the result is au"b.
      std::string line = "a" + std::string(1, static_cast<char>(code)) + "b";
      HighAscii(line, false, highBit);
      EXPECT_EQ(line, "a" + withHighBit(kExpected[code - 128], character) + "b");
    }
  }
}

TEST(HighAscii, WordsAndBoxes) {
  struct Row {
    const char* name;
    std::string in;
    std::string highBit;
    std::string out;
  };
  // Some literals are split, because a hex escape takes in every hex digit that follows it. The
  // row with controls states its length, 10, to take in the zero byte in the middle and the
  // literal's closing one; without it the string would end after [0m.
  const std::vector<Row> rows = {
      {"cafe", "Caf\x82", "", "Cafe'"},
      {"espana", "Espa\xa4" "a", "", "Espan~a"},
      {"pound", "\x9c" "5", "", "Pnd5"},
      {"u umlaut", "\x81", "", "u\""},
      {"double box top", "\xc9\xcd\xbb", "", "+-+"},
      {"double box side", "\xba text \xba", "", "| text |"},
      {"block", "\xdb\xdb", "", "##"},
      {"block with HIGHBIT=", "\xdb", "@", "@"},
      {"HIGHBIT= above 127 is not used", "\xdb", "\xdb", "#"},
      {"every replacement next to the other", "\x80\x9c\xab\xfe", "", "C,Pnd1/2#"},
      {"low bytes and controls untouched", std::string("a\tb\x1b[0m\0c", 10), "", std::string("a\tb\x1b[0m\0c", 10)},
      {"empty", "", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The conversion works in place and can lengthen the line: the four bytes 80 9C AB FE become
    // nine characters.
    std::string line = row.in;
    HighAscii(line, false, row.highBit);
    EXPECT_EQ(line, row.out);
  }
}

TEST(HighAscii, AllowedHighCharactersStayAsTheyAre) {
  std::string line = "Caf\x82 \xc9\xcd\xbb \xdb";
  // A copy is needed because the call works on the line itself; with true as the second argument
  // it must leave every byte alone.
  const std::string before = line;
  HighAscii(line, true, "");
  EXPECT_EQ(line, before);
}

}  // namespace
}  // namespace pyxlet
