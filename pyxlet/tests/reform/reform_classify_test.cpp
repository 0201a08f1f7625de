// Line classification: which lines may be re-wrapped, which stay as they are,
// which are dropped. Each row renders the classified message one line per
// entry: "~" may be re-wrapped, "=" unchanged, "-" removed, then the stored text.
#include "pyxlet/reform/reform_classify.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"
#include "pyxlet/reform/reform_patterns.hpp"
#include "textui/cp437.hpp"

namespace pyxlet::reform {
namespace {

namespace fs = std::filesystem;

// Checks classification from three sides. Table messages, turned from UTF-8 into CP437 so that a
// column is one byte, pass through classifyLines, markBoxes and markRemoved in that order, and the
// flags left on each line are rendered as a mark before its text. Random drawings compare
// markBoxes with a plain search that takes one box set after the other. Pattern files written to a
// temporary directory are read back through loadKeepList and loadRemoveList, where file order,
// name case and the name built from the addressee decide the result.
std::vector<std::string> cp437(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const std::string& s : utf8) {
    bool ascii = true;
    // The cast matters where char is signed: a byte above 127 would be negative there and pass as
    // ASCII.
    for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 128;
    out.push_back(ascii ? s : textui::utf8ToCp437(s));  // control bytes stay as they are
  }
  return out;
}

// Only lines that parsePatternLine accepts become entries; the others are passed over without
// failing the row.
std::vector<Pattern> patterns(const std::vector<std::string>& fileLines) {
  std::vector<Pattern> out;
  for (const std::string& l : fileLines) {
    // Made anew for each line, so nothing from a refused line can reach the next entry.
    Pattern p;
    if (parsePatternLine(l, p)) out.push_back(p);
  }
  return out;
}

struct Row {
  const char* name;
  std::vector<std::string> message;  // UTF-8 in the table, CP437 to the code
  std::vector<std::string> expected;
  std::vector<std::string> keepFile = {};    // user lines before the built-in ones
  std::vector<std::string> removeFile = {};  // goes into both lists, as a .REM file does
  // A separator row is cut to one byte less than this: at 60, "a b " and 76 stars come out as 4 +
  // 55 = 59 bytes.
  int margin = 72;
  // The text expected from removedNotice, leading blank included; it stays empty when no line is
  // removed.
  std::string notice = "";
  // Whether a tear or origin line is expected to be reported. Being kept is not enough: "- Origin:
  // z" stays unchanged but leaves this false.
  bool tail = false;
};

const std::string k70 = "M" + std::string(69, 'x');       // encoded data: 70 bytes, no space
// Must come before k70 in a message. Encoded data protects all that follows it, so after k70 this
// line would be kept whatever its length.
const std::string k65 = "abcde" + std::string(60, 'x');    // 65 bytes: not yet encoded data
// Cut to 71 bytes, it still has no space and so protects the next line from being cut too.
const std::string rule79(79, '=');

// Built at start-up from k70, k65 and rule79, so those must stay above it: globals in one source
// file are initialised in the order they are written.
const std::vector<Row> kRows = {
    {"plain lines may be re-wrapped, trailing spaces go",
     {"Hello there   ", "second line"},
     {"~Hello there", "~second line"}},
    {"kludge, then text",
     {"\x01XYZ: 1", "text"},
     {"=\x01XYZ: 1", "~text"}},
    {"built-in kludge entries anywhere in the line",
     {"JB> @MSGID: 1:2/3 abc", "SEEN-BY: 1/2", "SEEN!BY: 1/2", "x @TZ y"},
     {"=JB> @MSGID: 1:2/3 abc", "~SEEN-BY: 1/2", "=SEEN!BY: 1/2", "=x @TZ y"}},
    {"origin line keeps what follows until an empty line",
     {"text", "  * Origin: Home (1:2/3)", "SEEN-BY: 1/2", "PATH: 1/2", "", "more"},
     {"~text", "=  * Origin: Home (1:2/3)", "=SEEN-BY: 1/2", "=PATH: 1/2", "=", "~more"},
     {}, {}, 72, "", true},
    {"tear line",
     {"--- Marrowind 2.1", "--- other", "after"},
     {"=--- Marrowind 2.1", "~--- other", "~after"},
     {}, {}, 72, "", true},
    {"one-line comment opens and closes a block",
     {"/* comment */", "next"},
     {"=/* comment */", "~next"}},
    {"second begin marker has no effect; the first end marker closes",
     {"[BEGIN TABLE]", "row 1", "  (start table)", "row 2", "[end table]", "after"},
     {"=[BEGIN TABLE]", "=row 1", "=  (start table)", "=row 2", "=[end table]", "~after"}},
    {"any end marker closes any block",
     {"[FMT OFF]", "a", "-----END PGP SIGNATURE-----", "b"},
     {"=[FMT OFF]", "=a", "=-----END PGP SIGNATURE-----", "~b"}},
    {"an end marker without a block is ordinary text",
     {"text [FMT ON] here", "b"},
     {"~text [FMT ON] here", "~b"}},
    {"kludge and empty line inside a block keep the block",
     {"[LISTING ON]", "\x01K", "x", "", "y", "[LISTING OFF]", "z"},
     {"=[LISTING ON]", "=\x01K", "=x", "=", "=y", "=[LISTING OFF]", "~z"}},
    {"forwarded headers, also quoted",
     {"* Forwarded by Ann", "JB> * From : Bob", "* To   : Carl", "* Subj : hi", "text"},
     {"=* Forwarded by Ann", "=JB> * From : Bob", "=* To   : Carl", "=* Subj : hi", "~text"}},
    {"lines that are always left alone",
     {"a -!- b", "x * Written in: y", "- Origin: z", "-----QUOTE-----", ".!. tag", "JB> .!. tag", "..!. no"},
     {"=a -!- b", "=x * Written in: y", "=- Origin: z", "=-----QUOTE-----", "=.!. tag", "=JB> .!. tag", "~..!. no"}},
    {"template line: tokens with the scanned values, not in quoted text",
     {"~TOAnn Smith ~FAnn ~LSmith", "JB> ~TOAnn Smith", "~SHello world", "~TAGENGLISH"},
     {"=~TOAnn Smith ~FAnn ~LSmith", "~JB> ~TOAnn Smith", "=~SHello world", "=~TAGENGLISH"}},
    {"encoded data protects the rest of the message",
     {"begin 644 f", k65, k70, "Hello world", "", "\x01K"},
     {"~begin 644 f", "~" + k65, "=" + k70, "=Hello world", "=", "=\x01K"}},
    {"separator rows of 79 are cut before the margin; 78 are not",
     {"Subject: x " + std::string(68, '-'), "ab cd " + std::string(72, '=')},
     {"~Subject: x " + std::string(60, '-'), "~ab cd " + std::string(72, '=')}},
    // 71 characters without a space are still encoded data.
    {"a row of 79 \"=\" is cut to 71 and then protects the rest",
     {rule79, "Subject: x " + std::string(68, '-')},
     {"=" + std::string(71, '='), "=Subject: x " + std::string(68, '-')}},
    {"separator cut at margin 60",
     {"a b " + std::string(76, '*')},
     {"~a b " + std::string(55, '*')}, {}, {}, 60},
    {"tabs become one space",
     {"a\tb\t\tc"},
     {"~a b  c"}},
    {"user patterns: L whole line, @ anywhere, M mask columns",
     {"Exact line  ", "Exact line!", "XY>abc", "XZ>abc", "XY", "x KEEP\tME x"},
     {"=Exact line", "~Exact line!", "=XY>abc", "~XZ>abc", "~XY", "=x KEEP\tME x"},
     {"l Exact line   ", "M XY>", "@ KEEP\tME", "# ignored", "@", "M    "}},
    {"remove file: dropped and counted",
     {"Thanks in advance   ", "Thanks in advance!", "Thanks in advance"},
     {"-Thanks in advance", "~Thanks in advance!", "-Thanks in advance"},
     {}, {"L Thanks in advance"}, 72, " 2 lines removed..."},
    {"one removed line",
     {"a", "Thanks in advance", "b"},
     {"~a", "-Thanks in advance", "~b"},
     {}, {"L Thanks in advance"}, 72, " 1 line removed..."},
    {"double-lined box with its corners below each other",
     {"╔══╗", "║ab║", "╟──╢", "║cd║", "╚══╝", "after"},
     {"=╔══╗", "=║ab║", "=╟──╢", "=║cd║", "=╚══╝", "~after"}},
    {"ragged box is re-wrapped",
     {"  ┌──┐", "  │ab│", "  └───┘"},
     {"~  ┌──┐", "~  │ab│", "~  └───┘"}},
    {"box without a bottom",
     {"╔══╗", "║ab║", "text"},
     {"~╔══╗", "~║ab║", "~text"}},
    {"set 3 pairs its bottom-left with the double bottom-right",
     {"╓──╖", "║x ║", "╙──╝", "╓──╖", "║x ║", "╙──╜"},
     {"=╓──╖", "=║x ║", "=╙──╝", "~╓──╖", "~║x ║", "~╙──╜"}},
    {"mixed set 5 and plain-character box with tees",
     {"┌─╖", "├─┤", "╘═╝", "+--+", "|ab|", "+--+"},
     {"=┌─╖", "=├─┤", "=╘═╝", "=+--+", "=|ab|", "=+--+"}},
    // The scan goes on after a box's bottom: a top inside it is not looked at.
    {"a box that starts inside another of the same set is not seen",
     {"+ +", "|+ +", "+|+", "x+x+"},
     {"=+ +", "=|+ +", "=+|+", "~x+x+"}},
    {"box drawn after text on its top line",
     {"x ╒═╕", "  │ │", "  ╘═╛"},
     {"=x ╒═╕", "=  │ │", "=  ╘═╛"}},
};

TEST(ReformClassify, RulesTable) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    std::vector<Pattern> keep = patterns(row.keepFile);
    const std::vector<Pattern> remove = patterns(row.removeFile);
    // Keep patterns run in the order loadKeepList gives them: user lines, remove lines, then the
    // built-in ones.
    keep.insert(keep.end(), remove.begin(), remove.end());
    keep.insert(keep.end(), builtInKeepPatterns().begin(), builtInKeepPatterns().end());
    // Filled by position, so the order of the values counts. The template row depends on them:
    // "~TOAnn Smith ~FAnn ~LSmith" is kept because each token is followed by the scanned value.
    MessageInfo info{"Ann Smith", "Ann", "Smith", "Hello world", "ENGLISH", row.margin};
    Classified c = classifyLines(cp437(row.message), keep, info);
    markBoxes(c.lines);
    // Removal only marks a line and counts it. The text stays in the list, which is why the
    // expected rows still show it after "-".
    const size_t count = markRemoved(c.lines, remove);
    std::vector<std::string> got;
    // The removed flag is looked at first, because a remove pattern is also a keep pattern and its
    // line would otherwise show as "=".
    for (const Line& l : c.lines.toVector()) got.push_back((l.removed ? "-" : l.rewrap ? "~" : "=") + l.text);
    EXPECT_EQ(got, cp437(row.expected));
    EXPECT_EQ(removedNotice(count), row.notice);
    EXPECT_EQ(c.sawTearOrOrigin, row.tail);
  }
}

// The box pass, transcribed plainly: one set after the other over all lines.
void boxesOneSetAfterTheOther(std::vector<Line>& lines) {
  // Seven characters a set, used by position: 0 and 1 open the box on its top line, 2 to 4 may
  // stand below 0 on the left edge, 5 ends that edge and 6 must stand below 1.
  const char* const sets[7] = {"\xDA\xBF\xB3\xC3\xC6\xC0\xD9", "\xC9\xBB\xBA\xCC\xC7\xC8\xBC",
                               "\xD6\xB7\xBA\xCC\xC7\xD3\xBC", "\xD5\xB8\xB3\xC3\xC6\xD4\xBE",
                               "\xDA\xB7\xB3\xC3\xC6\xD4\xBC", "\xD5\xBB\xB3\xC3\xC6\xD4\xBC",
                               "++|||++"};
  // Past the end of a line this gives a zero byte, which no set contains, so a short line simply
  // fails to match.
  auto at = [&](size_t line, size_t col) { return col < lines[line].text.size() ? lines[line].text[col] : '\0'; };
  // Flags are only ever cleared, so a line kept by one set stays kept whatever later sets find.
  for (const char* b : sets) {
    size_t i = 0;
    while (i < lines.size()) {
      const size_t c1 = lines[i].text.find(b[0]);
      // The search starts one column on because the plain set has "+" for both corners and would
      // find the same one twice. When there is no first corner, npos is passed on as it is: adding
      // 1 would wrap to 0.
      const size_t c2 = c1 == std::string::npos ? c1 : lines[i].text.find(b[1], c1 + 1);
      if (c2 == std::string::npos) {
        ++i;
        continue;
      }
      // Only the left edge is followed. What stands in the right-hand column of the middle lines
      // is not looked at.
      size_t j = i + 1;
      while (j < lines.size() && (at(j, c1) == b[2] || at(j, c1) == b[3] || at(j, c1) == b[4])) ++j;
      // An edge that runs to the last line without a bottom makes no box. A bottom straight below
      // the top does, with no side line between them.
      if (j < lines.size() && at(j, c1) == b[5] && at(j, c2) == b[6]) {
        // Whole lines are kept, with any text beside the box.
        for (size_t k = i; k <= j; ++k) lines[k].rewrap = false;
        // Going on below the bottom hides a top inside the box. With "+ +", "|+ +", "+|+", "x+x+"
        // the first three lines are a box; looking at line two as a top would also have kept the
        // fourth.
        i = j + 1;
      } else {
        // Moves on by one line only, as a line passed while following the failed edge may itself
        // be the top of a box.
        ++i;
      }
    }
  }
}

TEST(ReformClassify, BoxPassMarksTheSameLinesAsOneSetAfterTheOther) {
  const std::string alphabet =
      "\xDA\xBF\xB3\xC3\xC6\xC0\xD9\xC9\xBB\xBA\xCC\xC7\xC8\xBC\xD6\xB7\xD3\xD5\xB8\xD4\xBE+|  x";
  // Repeating "+" and "|" makes whole boxes likely in lines this short.
  const std::string dense = "++++|||| x\xDA\xBF\xB3\xC0\xD9";
  // With a fixed seed and plain remainders the drawings are the same on every run, so the round
  // and line in a failure message are enough to find it again.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<Line> lines(1 + rng() % 12);
    for (Line& l : lines) {
      l.rewrap = true;
      // Half the rounds mostly of the plain set, so that boxes nest and overlap.
      const std::string& from = round % 2 ? alphabet : dense;
      // Up to six characters, and none at all in some lines, so corners often stand over lines too
      // short to reach them.
      for (size_t n = rng() % 7; n > 0; --n) l.text += from[rng() % from.size()];
    }
    // Copied before either pass runs, so both start with every line open to re-wrapping.
    std::vector<Line> expected = lines;
    boxesOneSetAfterTheOther(expected);
    MessageLines held(lines);
    markBoxes(held);
    for (size_t i = 0; i < lines.size(); ++i)
      ASSERT_EQ(held.rewrap(i), expected[i].rewrap) << "round " << round << " line " << i;
  }
}

// The pattern files of the program directory, found whatever the case of
// their names, the addressee's named from the message but never outside it.
class ReformPatternFiles : public ::testing::Test {
 protected:
  // A name may lead into a subdirectory, but the test creates that directory first.
  void put(const std::string& name, const std::string& text) {
    platform::test::writeFile((dir_ / name).string(), text);
  }
  // Ends in a slash because the load functions are given a directory in that form, and a test adds
  // "sub/" straight onto it.
  std::string dir() const { return dir_.string() + "/"; }
  // Must stay above dir_, whose initialiser calls path() on it; members are initialised in the
  // order they are declared.
  platform::test::TempDir temp_;
  fs::path dir_ = temp_.path();
};

// Puts the kind letter before the text, so one string checks both: "@ dnf two" in a file becomes
// "@dnf two".
std::vector<std::string> texts(const std::vector<Pattern>& list) {
  std::vector<std::string> out;
  for (const Pattern& p : list) out.push_back(std::string(1, p.kind) + p.text);
  return out;
}

TEST_F(ReformPatternFiles, KeepListTakesEveryFileLineInOrderThenTheBuiltInOnes) {
  put("pyxlet.dnf", "L dnf one\r\n; comment\r\n@ dnf two\r\n");
  // The small "m" comes back as "M", and "x no" gives no entry because x is not a pattern kind.
  put("PYXLET.REM", "m rem one\nx no\n");
  // This line ends in a bare CR and the next file's in nothing at all; both must still give an
  // entry.
  put("ANNSMITH.DNF", "@ addressee dnf\r");
  put("AnnSmith.rem", "L addressee rem");
  std::string many;
  // Far more than the remove list would take, to show that the keep list has no such limit.
  for (int i = 0; i < 300; ++i) many += "@ extra " + std::to_string(i) + "\r\n";
  // The exact spelling wins over pyxlet.dnf.
  put("PYXLET.DNF", "L dnf one\r\n; comment\r\n@ dnf two\r\n" + many);
  const std::vector<std::string> got = texts(loadKeepList(dir(), "Ann", "Smith"));
  // Stops the test on a wrong size, since the fixed indexes below would read past the end. The
  // files give 305 entries, so the 25 built-in ones begin at index 305.
  ASSERT_EQ(got.size(), 2u + 300u + 1u + 1u + 1u + 25u);
  EXPECT_EQ(got[0], "Ldnf one");
  EXPECT_EQ(got[1], "@dnf two");
  EXPECT_EQ(got[301], "@extra 299");
  EXPECT_EQ(got[302], "Mrem one");
  EXPECT_EQ(got[303], "@addressee dnf");
  EXPECT_EQ(got[304], "Laddressee rem");
  EXPECT_EQ(got[305], "@@INTL ");
  EXPECT_EQ(got.back(), "@@TAGID:");

  // Takes the .REM files alone, in the same order and without the built-in entries.
  const std::vector<std::string> removed = texts(loadRemoveList(dir(), "Ann", "Smith"));
  EXPECT_EQ(removed, (std::vector<std::string>{"Mrem one", "Laddressee rem"}));
}

TEST_F(ReformPatternFiles, RemoveListStopsReadingAFileBeyondEightyEntries) {
  std::string many;
  for (int i = 0; i < 100; ++i) many += "L r" + std::to_string(i) + "\r\n";
  put("PYXLET.REM", many);
  put("ANNSMITH.REM", "L late\r\n");
  const auto list = loadRemoveList(dir(), "Ann", "Smith");
  // The eighty-first entry still gets in, so r0 to r80 make 81; the rest of the file and the
  // addressee's "late" do not.
  ASSERT_EQ(list.size(), 81u);
  EXPECT_EQ(list.back().text, "r80");
}

TEST_F(ReformPatternFiles, AddresseeNameIsMadeSafe) {
  fs::create_directories(dir_ / "sub");
  put("sub/X.DNF", "@ outside\r\n");
  // The name parts join to ETCPASSWD once dots and slashes are gone, and eight characters leave
  // ETCPASSW.
  put("ETCPASSW.DNF", "@ inside\r\n");
  // "../etc" + "/passwd": no separators, no "..", cut to eight.
  const auto list = texts(loadKeepList(dir() + "sub/", "../etc", "/passwd"));
  EXPECT_EQ(list.size(), 25u);  // sub/ has no such file; nothing outside is read
  // The same addressee now finds the file, which shows that the first lookup missed it because of
  // the directory and not the name.
  const auto here = texts(loadKeepList(dir(), "../etc", "/passwd"));
  ASSERT_EQ(here.size(), 26u);
  EXPECT_EQ(here[0], "@inside");
  EXPECT_EQ(addresseeFileBase("", ""), "");
  EXPECT_EQ(addresseeFileBase("..", "\x01\x7f/\\"), "");  // nothing usable: no files
  // An empty base name plus the extension would spell exactly this file, so the count of 25 shows
  // that no lookup is made for it.
  put(".DNF", "@ nameless\r\n");
  EXPECT_EQ(loadKeepList(dir(), "..", "..").size(), 25u);
}

TEST(ReformAddresseeFiles, BaseNameTable) {
  // The first name alone can fill the eight places, as with JOHANNES. Only ASCII letters are
  // raised: the bytes \x82 and \xe9 come through unchanged.
  struct {
    const char* first;
    const char* last;
    const char* base;
  } rows[] = {
      {"Ann", "Smith", "ANNSMITH"}, {"Johannes", "Brahms", "JOHANNES"}, {"a/b\\", "c", "ABC"},
      {"..", "\x01x", "X"},           {"\x82t", "\xe9", "\x82T\xe9"},  {"", "", ""},
      {".hidden", "", "HIDDEN"},
  };
  for (const auto& r : rows) EXPECT_EQ(addresseeFileBase(r.first, r.last), r.base) << r.first;
}

}  // namespace
}  // namespace pyxlet::reform
