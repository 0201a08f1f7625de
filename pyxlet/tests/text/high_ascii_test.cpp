// Transliteration of code page 437 into plain ASCII for 7-bit echo areas.
#include "pyxlet/text/high_ascii.hpp"

#include <gtest/gtest.h>

#include "platform/clock.hpp"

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

std::string withHighBit(const std::string& expected, char highBit) {
  return expected == "*" ? std::string(1, highBit) : expected;
}

TEST(HighAscii, EveryHighCodeAgainstTheTable) {
  ASSERT_EQ(kExpected.size(), 128u);
  for (const auto& [highBit, character] :
       std::vector<std::pair<std::string, char>>{{"", '#'}, {"~", '~'}, {"xyz", 'x'}}) {
    for (int code = 128; code <= 255; ++code) {
      SCOPED_TRACE("code " + std::to_string(code) + ", HIGHBIT=" + highBit);
      std::string line = "a" + std::string(1, static_cast<char>(code)) + "b";
      applyHighAscii(line, false, highBit);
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
    std::string line = row.in;
    applyHighAscii(line, false, row.highBit);
    EXPECT_EQ(line, row.out);
  }
}

TEST(HighAscii, AllowedHighCharactersStayAsTheyAre) {
  std::string line = "Caf\x82 \xc9\xcd\xbb \xdb";
  const std::string before = line;
  applyHighAscii(line, true, "");
  EXPECT_EQ(line, before);
}

// The rule as written: replace the first character above 127, then scan
// again from the start of the changed line, until a scan finds none.
std::string restartingRule(std::string line, char highBit) {
  for (size_t at = 0; at < line.size(); ++at) {
    const auto code = static_cast<unsigned char>(line[at]);
    if (code < 128) continue;
    line.replace(at, 1, withHighBit(kExpected[code - 128], highBit));
    at = static_cast<size_t>(-1);  // the scan starts again from the first character
  }
  return line;
}

// Generated lines of every length (the eight-byte steps of the search for a
// high byte, and their ends), dense and sparse in high bytes.
TEST(HighAscii, GeneratedLinesAsTheRestartingRuleHasThem) {
  platform::Random random(855);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t length = random.below(40);
    const uint32_t highShare = random.below(5);  // 0: none .. 4: every byte
    std::string line;
    for (uint32_t k = 0; k < length; ++k)
      line += random.below(4) < highShare ? static_cast<char>(128 + random.below(128))
                                          : static_cast<char>(random.below(128));
    const std::string highBit = random.below(2) ? "" : "%";
    const std::string expected = restartingRule(line, highBit.empty() ? '#' : '%');
    std::string fast = line;
    applyHighAscii(fast, false, highBit);
    ASSERT_EQ(fast, expected) << "line of " << length << " bytes, case " << i;
    ASSERT_EQ(transliterateHighAscii(line, highBit), expected) << "case " << i;
  }
}

}  // namespace
}  // namespace pyxlet
