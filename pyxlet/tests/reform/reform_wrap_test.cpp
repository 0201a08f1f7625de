// Re-wrapping of quoted paragraphs at the right margin. Expected outputs are
// worked out from the wrapping rules by hand; the comments give the sums.
#include "pyxlet/reform/reform_wrap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reform_test_support.hpp"

namespace pyxlet::reform {
namespace {

using testing::marked;
using testing::RecordingWriter;

// "wAA wAA+1 ... wBB": three-character words, so a run of n words is 4n - 1 long.
std::string w(int a, int b) {
  std::string s;
  for (int i = a; i <= b; ++i) {
    if (!s.empty()) s += ' ';
    s += 'w';
    s += static_cast<char>('0' + i / 10);
    s += static_cast<char>('0' + i % 10);
  }
  return s;
}

struct Row {
  const char* name;
  std::vector<std::string> lines;
  std::string expected;
};

const std::vector<Row> kRows = {
    // 78, 9 and 70 characters; prefix "JB>" from the pair, avail 69, the
    // space added after it: the first line breaks after w16 (67 = 72 - 4 - 1),
    // continuations hold 68 characters after "JB> ".
    {"shark teeth 78/9/70 at margin 72",
     {"~JB> " + w(1, 18) + " xy", "~JB> w19zz", "~JB> " + w(20, 35) + " ab"},
     "JB> " + w(1, 16) + "\nJB> |" + w(17, 18) + " xy w19zz " + w(20, 32) + "\nJB> |" + w(33, 35) +
         " ab\n"},
    // The rest after the first line is w17..w33 z, 69 = avail characters:
    // after "JB> " it would end one column past the margin, so it breaks again.
    {"the last line of a paragraph ends at the margin too",
     {"~JB> " + w(1, 20), "~JB> " + w(21, 33) + " z"},
     "JB> " + w(1, 16) + "\nJB> |" + w(17, 33) + "\nJB> |z\n"},
    {"different initials are not joined",
     {"~JB> one two", "~AB> three four"},
     "JB> one two\nAB> three four\n"},
    {"unquoted lines with the same first word are not joined",
     {"~The cat sat", "~The dog ran"},
     "The cat sat\nThe dog ran\n"},
    {"unquoted lines with different first characters are joined",
     {"~alpha beta", "~gamma", "~ delta"},
     "alpha beta gamma delta\n"},
    {"sharing only the first character joins unless the next line starts with a space or >",
     {"~ab one", "~a  two", "=", "~ xy", "~ zz"},
     "ab one a two\n\n xy\n zz\n"},
    {"a prefix-only line inside a paragraph joins as an empty piece; an empty line ends it",
     {"~JB> one two", "~JB>", "~JB> three", "=", "~JB> four"},
     "JB> one two three\n\nJB> four\n"},
    // The added space stands at the prefix's end, the piece's own space after it.
    {"a paragraph that begins with a prefix-only line keeps both spaces",
     {"~JB>", "~JB> more"},
     "JB>  more\n"},
    // Lone line: prefix "JB> " (4), avail 68: first line 67, then 32.
    {"a 100-character single quoted line between unchanged lines",
     {"=Before", "~JB> " + w(1, 23) + " abcd", "=After"},
     "Before\nJB> " + w(1, 16) + "\nJB> |" + w(17, 23) + " abcd\nAfter\n"},
    // No prefix: avail 72, so the first line takes 68 characters (a prefix
    // would have allowed 66); the breaker then repeats "<JB> " by its own rule.
    {"\"<\" before \">\" gives the lone line no prefix",
     {"~<JB> " + w(1, 23) + " abc"},
     "<JB> " + w(1, 16) + "\n<JB> |" + w(17, 23) + " abc\n"},
    // avail 69: "JB> short", then 68 + 22 of the 90 characters.
    {"a 90-character word is split after avail - 1 characters",
     {"~JB> short", "~JB> " + std::string(90, 'y')},
     "JB> short\nJB> |" + std::string(68, 'y') + "\nJB> |" + std::string(22, 'y') + "\n"},
    {"an unquoted 90-character word: 71, then 19 after an empty prefix",
     {"~" + std::string(90, 'z')},
     std::string(71, 'z') + "\n|" + std::string(19, 'z') + "\n"},
    {"runs of blanks become one inside a paragraph, not in unchanged lines",
     {"~JB> one   two", "~JB> three    four", "=a    b"},
     "JB> one two three four\na    b\n"},
    {"a one-line message",
     {"~JB> only line"},
     "JB> only line\n"},
    {"a lone line with \">>\" and no space gets one",
     {"~JB>>text"},
     "JB>> text\n"},
    {"a continuation line receives the initials of the line above",
     {"~JB> one two", "~  > three four"},
     "JB> one two three four\n"},
    {"removed lines are dropped, unchanged lines copied as they are",
     {"-Thanks in advance", "=  kept  as is", "=\x01KLUDGE"},
     "  kept  as is\n\x01KLUDGE\n"},
    // No shared prefix: "a> " is found by the breaker, avail stays 72, so the
    // second line is 3 + 71 = 74 characters.
    {"a prefix found only by the breaker may pass the margin",
     {"~a> " + w(1, 17), "~" + w(18, 36)},
     "a> " + w(1, 17) + "\na> |" + w(18, 35) + "\na> |w36\n"},
};

TEST(ReformWrap, RulesTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    MessageLines lines = marked(row.lines);
    RecordingWriter out;
    WrapOptions o;
    const WrapResult r = rewrapMessage(lines, o, out);
    EXPECT_FALSE(r.tooBig);
    EXPECT_EQ(out.out, row.expected);
    EXPECT_EQ(out.restarts, 0);
  }
}

TEST(ReformWrap, TooBigParagraphWritesTheWholeMessageUnchanged) {
  MessageLines lines = marked(
      {"=first", "~JB> aaaa bbbb", "~JB> cccc", "-gone", "~JB> a   b", "~JB> c"});
  RecordingWriter out;
  int notices = 0;
  WrapOptions o;
  o.paragraphLimit = 10;  // "JB>aaaa bbbb" is 12 before the second line joins
  o.tooBig = [&] { ++notices; };
  const WrapResult r = rewrapMessage(lines, o, out);
  EXPECT_TRUE(r.tooBig);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(out.restarts, 1);
  EXPECT_EQ(out.out, "first\nJB> aaaa bbbb\nJB> cccc\nJB> a   b\nJB> c\n");
}

TEST(ReformWrap, SeamsTransliterateEveryLineAndRewriteDatesOfUnchangedLinesAndParagraphs) {
  MessageLines lines = marked({"=On 1 Jan 96", "~JB> Jan x", "~JB> y", "-Jan"});
  RecordingWriter out;
  WrapOptions o;
  o.transliterate = [](std::string& s) {
    for (char& c : s)
      if (c == 'x') c = 'X';
  };
  o.changeDates = [](std::string& s) {
    const size_t p = s.find("Jan");
    if (p != std::string::npos) s.replace(p, 3, "January");
  };
  rewrapMessage(lines, o, out);
  EXPECT_EQ(out.out, "On 1 January 96\nJB> January X y\n");
}

TEST(ReformWrap, PrefixWiderThanTheMarginLeavesTheTextWhole) {
  const std::string prefix(39, 'Q');  // with ">" the 40 columns of a pair prefix
  MessageLines lines = marked({"~" + prefix + "> " + std::string(60, 'a') + " b",
                                    "~" + prefix + "> c"});
  RecordingWriter out;
  WrapOptions o;
  o.rightMargin = 40;  // avail 40 - 40 < 2
  rewrapMessage(lines, o, out);
  EXPECT_EQ(out.out, prefix + "> " + std::string(60, 'a') + " b c\n");
}

}  // namespace
}  // namespace pyxlet::reform
