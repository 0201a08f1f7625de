/*
 * Checks the file browser at two levels: whole sessions, where a key script drives browse and the
 * recorded frames are compared with text worked out here, and TextWindow, whose steps from line to
 * line are compared as byte offsets. The session tests first write a file into the fixture's
 * temporary directory, then run browse on it with a script that ends in Esc or Enter, because a
 * browser still waiting when the script is used up would fail the test. Expected rows pass through
 * platform::fitted so that the padding after the text is compared too.
 */
#include "platform/text.hpp"
#include "textui/browse.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"
#include "textui/frame_search.hpp"
#include "textui/text_window.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;
namespace fs = std::filesystem;

class BrowseTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    platform::test::writeFile(path, content);
    return path;
  }

  // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
  // its path from this one.
  platform::test::TempDir temp_;
  fs::path dir_ = temp_.path();
};

std::string repeat(std::string_view key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// Lines of 20 to 79 characters, each named by its number.
std::vector<std::string> numberedLines(size_t totalBytes, size_t eolBytes) {
  std::vector<std::string> lines;
  size_t bytes = 0;
  for (int n = 0; bytes < totalBytes; ++n) {
    // Adding 100000 and dropping the first digit pads the number with zeros: 42 becomes 100042,
    // then "00042". The numbers keep the lines distinct, which the lookup by text in the paging
    // test depends on.
    std::string line = "Line " + std::to_string(100000 + n).substr(1) + " ";
    line.resize(20 + (n * 37) % 60, static_cast<char>('a' + n % 26));
    bytes += line.size() + eolBytes;
    lines.push_back(line);
  }
  return lines;
}

// The text attribute is given outright, as 0 would take the current colours; the 0 after it means
// no title line, so all 25 rows hold text.
BrowseView fullScreen() { return BrowseView{{1, 1, 25, 80}, 0x07, 0, 0, 0, false}; }

TEST_F(BrowseTest, PagesTo100000BytesEndAndBackWithLinesWholeAcrossPieces) {
  for (const char* eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
    const std::vector<std::string> lines = numberedLines(100000, std::strlen(eol));
    std::string content;
    std::map<std::string, size_t> indexOf;
    std::vector<size_t> straddling;  // lines that cross a 16368-byte boundary
    for (size_t i = 0; i < lines.size(); ++i) {
      const size_t start = content.size();
      content += lines[i] + eol;
      // Compares the half that holds the line's first byte with the half that holds its last, line
      // end included. With LF, a 20-character line starting at 16360 ends at 16380, so it lies in
      // halves 0 and 1 and is noted. A line ending exactly at 16367 is not.
      if (start / TextWindow::kHalf != (content.size() - 1) / TextWindow::kHalf) straddling.push_back(i);
      indexOf[platform::fitted(lines[i], 80)] = i;
    }
    ASSERT_GE(content.size(), 100000u);
    ASSERT_FALSE(straddling.empty());
    const std::string file = write("big.txt", content);

    // A page is 25 lines, so this many presses go past the end: 2000 lines give 82 presses, enough
    // for 2050 lines. The same number of PgUp presses then has to arrive at the first line again.
    const int pages = static_cast<int>(lines.size() / 25) + 2;
    UiHarness h(repeat("<PgDn>", pages) + repeat("<PgUp>", pages) + "<Esc>");
    EXPECT_TRUE(browse(h.ui, file, fullScreen()));

    std::vector<bool> seen(lines.size(), false);
    for (const Frame& f : h.term.frames()) {
      const std::string first = f.textAt(1, 1, 80);
      if (first == std::string(80, ' ')) continue;  // paged past the end
      // Checked before the lookup below, because operator[] would insert an unknown text with
      // index 0 and the frame would then be compared with the start of the file.
      ASSERT_EQ(indexOf.count(first), 1u) << first;
      const size_t top = indexOf[first];
      for (int r = 1; r <= 25; ++r) {
        const size_t i = top + static_cast<size_t>(r - 1);
        const std::string want = i < lines.size() ? platform::fitted(lines[i], 80) : std::string(80, ' ');
        ASSERT_EQ(f.textAt(r, 1, 80), want) << "row " << r;
        // Reached only when the whole row matched, so a line marked as seen was shown correctly at
        // least once, not merely passed over.
        if (i < lines.size()) seen[i] = true;
      }
    }
    for (size_t i : straddling) EXPECT_TRUE(seen[i]) << "line " << i;
    EXPECT_TRUE(seen.back());
    EXPECT_EQ(h.term.lastFrame().textAt(1, 1, 80), platform::fitted(lines[0], 80));
  }
}

// Each case shows a small file in an area of four rows and 20 columns and looks at the last frame.
// Tab stops are eight columns apart, so "abc" and a tab are followed by text at the ninth column.
// End fills the area with the last four lines: of six lines, 3 to 6.
TEST_F(BrowseTest, LineRules) {
  struct Row {
    const char* name;
    std::string content;
    std::string keys;
    // When set, the top bit of a character is dropped: 0xE9 becomes 0x69, the letter 'i', so the
    // file's "caf\xE9" must appear as "cafi".
    bool sevenBit;
    std::vector<std::string> rows;  // the first rows of the area, unpadded
  } cases[] = {
      {"tab after three characters", "abc\tdef\n\tx\n1234567\t8\n", "", false,
       {"abc     def", "        x", "1234567 8"}},
      {"tab stop at eight goes to sixteen", "12345678\tx\n", "", false, {"12345678        x"}},
      {"CR is skipped, lone CR too", "one\r\ntwo\rthree\n", "", false, {"one", "twothree"}},
      {"Right five times", "0123456789\nabcdefghij\n", repeat("<Right>", 5), false, {"56789", "fghij"}},
      {"Home shows the start again", "0123456789\n", repeat("<Right>", 5) + "<Home>", false, {"0123456789"}},
      {"Left stops at the start", "0123456789\n", "<Right><Left><Left>", false, {"0123456789"}},
      {"Tab scrolls by the tab width", "0123456789abcdef\n", "<Tab>", false, {"89abcdef"}},
      {"Ctrl+Left back by the tab width", "0123456789abcdef\n", "<Tab><Right><C-Left>", false, {"123456789abcdef"}},
      {"seven-bit flag", "caf\xE9\n", "", true, {"cafi"}},
      {"eight bits by default", "caf\xE9\n", "", false, {"caf\xE9"}},
      {"Down to the last line and on to blank", "a\nb\nc", "<Down><Down>", false, {"c", ""}},
      {"Down stops at the end", "a\nb\n", "<Down><Down><Down><Down>", false, {"", ""}},
      {"Up at the first line stays", "a\nb\n", "<Up><Up>", false, {"a", "b"}},
      {"End shows the last page", "1\n2\n3\n4\n5\n6\n", "<End>", false, {"3", "4", "5", "6"}},
      {"End without a final line feed", "1\n2\n3\n4\n5\n6", "<End>", false, {"3", "4", "5", "6"}},
      {"End on a short file", "1\n2\n", "<End>", false, {"1", "2", ""}},
      {"PgDn then PgUp", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "<PgDn><PgDn><PgUp>", false, {"5", "6", "7", "8"}},
      {"empty file", "", "<Down><End>", false, {"", ""}},
      {"other keys do nothing", "a\n", "x<F1>", false, {"a"}},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = write("t.txt", c.content);
    UiHarness h(c.keys + "<Enter>");
    // A four-row area in the middle of the screen, its own colours.
    EXPECT_TRUE(browse(h.ui, file, BrowseView{{5, 11, 8, 30}, 0x1E, 0, 0, 0, c.sevenBit}));
    for (size_t r = 0; r < c.rows.size(); ++r) {
      std::string want = c.rows[r].substr(0, 20);
      // Rows and columns count from 1 but these strings from 0, so row 5 is index 4 and column 11
      // is offset 10. The raw bytes are compared because the eight-bit case expects the single
      // byte 0xE9, not a UTF-8 sequence.
      EXPECT_EQ(h.term.lastFrame().bytes[4 + r].substr(10, 20), platform::fitted(want, 20)) << "row " << r;
    }
    EXPECT_EQ(h.term.lastFrame().attrAt(5, 11), 0x1E);
    EXPECT_EQ(h.term.lastFrame().attrAt(8, 30), 0x1E);
    EXPECT_EQ(h.term.lastFrame().attrAt(8, 31), 0x07);  // outside the area nothing changes
  }
}

TEST_F(BrowseTest, OneLineLogOnAFullScreen) {
  const std::string file = write("PYXLET.LOG", "22 Dec 2026 Joe Smith: reply written\r\n");
  UiHarness h("<Esc>");
  // Fills the screen beforehand so that the blank rows expected below prove that the browser
  // painted them, even though the file has a single line.
  fillRect(h.ui, {1, 1, 25, 80}, 'x', {7, 0});
  EXPECT_TRUE(browse(h.ui, file, fullScreen()));
  EXPECT_EQ(h.term.rowText(1), platform::fitted("22 Dec 2026 Joe Smith: reply written", 80));
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(h.term.rowText(r), std::string(80, ' ')) << r;
}

TEST_F(BrowseTest, TitleLine) {
  const std::string file = write("MAIL.LOG", "first\nsecond\n");
  struct Row {
    // 1 puts the title on the area's first row and moves the text down to row 4; -1 puts it on the
    // last row, 6, and the text starts on row 3. The title scrolls sideways with the text, so two
    // steps right turn " MAIL.LOG" into "AIL.LOG".
    int titlePos;
    std::string keys;
    int titleRow, firstTextRow;
    std::string title;
  } rows[] = {
      {1, "", 3, 4, " MAIL.LOG"},
      {-1, "", 6, 3, " MAIL.LOG"},
      {1, "<Right><Right>", 3, 4, "AIL.LOG"},
      {1, "<Right><Right><Home>", 3, 4, " MAIL.LOG"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.titlePos);
    SCOPED_TRACE(r.keys);
    UiHarness h(r.keys + "<Esc>");
    const BrowseView view{{3, 1, 6, 80}, 0x17, r.titlePos, 0, 0, false};
    (void)browse(h.ui, file, view);
    const Frame& f = h.term.lastFrame();
    EXPECT_EQ(f.textAt(r.titleRow, 1, 48), platform::fitted(r.title, 48));
    EXPECT_EQ(f.attrAt(r.titleRow, 1), 0x71);  // blinking colour display: the low bits swap
    EXPECT_EQ(f.attrAt(r.titleRow, 49), 0x07);  // past the title the row keeps its colours
    // "<Right>" is seven characters long, so the script's length divided by 7 is the number of
    // presses: 14 / 7 = 2, which leaves "rst" of "first". A script with Home ends unshifted.
    const int shift = r.keys.find("<Home>") == std::string::npos ? static_cast<int>(r.keys.size() / 7) : 0;
    const std::string_view first = std::string_view("first").substr(static_cast<size_t>(shift));
    EXPECT_EQ(f.textAt(r.firstTextRow, 1, 6), platform::fitted(first, 6));
  }
}

// The name starts after the last slash, backslash or drive colon and gets one space in front. It
// is padded to 48 characters but not cut to them: 60 letters give a title of 61.
TEST_F(BrowseTest, TitleNameWithoutItsDirectory) {
  EXPECT_EQ(browseTitle("/home/joe/PYXLET.LOG"), platform::fitted(" PYXLET.LOG", 48));
  EXPECT_EQ(browseTitle("C:\\PYX\\PYXLET.INI"), platform::fitted(" PYXLET.INI", 48));
  EXPECT_EQ(browseTitle("C:NOTES.TXT"), platform::fitted(" NOTES.TXT", 48));
  EXPECT_EQ(browseTitle(std::string(60, 'n')), " " + std::string(60, 'n'));
}

TEST(BrowseTitleAttribute, InverseColours) {
  struct Row {
    uint8_t text;
    bool colour, blink;
    // The expected attribute, background in the high digit. For 0x1E on a blinking colour display,
    // foreground 14 is 8 + 6 and background 1 has no high bit; swapping the low three bits gives
    // foreground 8 + 1 = 9 and background 6, hence 0x69.
    uint8_t title;
  } rows[] = {
      {0x07, false, true, 0x00},  // monochrome, blinking: background the inverted foreground
      {0x0F, false, true, 0x80},  // ... with its intensity kept
      {0x70, false, true, 0x77},
      {0x1E, true, true, 0x69},   // colour, blinking: the low three bits swap, intensities stay
      {0x9F, true, true, 0xF9},
      {0x07, false, false, 0x87}, // monochrome, bright backgrounds
      {0x08, false, false, 0x70}, // a black foreground loses its intensity
      {0x1E, true, false, 0xE1},  // colour, bright backgrounds: a plain swap
      {0xC4, true, false, 0x4C},
  };
  for (const Row& r : rows) {
    // Converted to int because a uint8_t would be streamed into the trace as a character instead
    // of a number.
    SCOPED_TRACE(int{r.text});
    SCOPED_TRACE(r.colour);
    SCOPED_TRACE(r.blink);
    EXPECT_EQ(inverseTitleAttribute(r.text, r.colour, r.blink), r.title);
  }
}

TEST_F(BrowseTest, DefaultAttributesComeFromTheCurrentColours) {
  const std::string file = write("a.txt", "text\n");
  UiHarness h("<Esc>");
  // With blinking off, the background can use all four bits, so the title can take 14 as its
  // background. The view's text attribute is 0, which makes the browser start from the colours set
  // here.
  setBlink(h.ui, false);
  setColour(h.ui, {14, 1});
  showCursor(h.ui, true);
  (void)browse(h.ui, file, BrowseView{{1, 1, 3, 80}, 0, 1, 0, 0, false});
  const Frame& f = h.term.lastFrame();
  EXPECT_EQ(f.attrAt(2, 1), attr(14, 1));
  EXPECT_EQ(f.attrAt(1, 1), attributeOf({1, 14}));  // bright backgrounds: a plain swap
  EXPECT_FALSE(f.cursor.visible);
  EXPECT_TRUE(h.ui.screen.cursor.visible);  // put back on the way out
  EXPECT_EQ(getColour(h.ui), (Colours{14, 1}));
}

// The directory and the pipe exist but are not files to browse, so they must be refused just as a
// missing or a locked file is. The screen filled beforehand shows whether anything was drawn.
TEST_F(BrowseTest, UnopenableFilesDrawNothing) {
  const std::string locked = write("locked.txt", "secret\n");
  ::chmod(locked.c_str(), 0);
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it would wait for a writer
  struct Row {
    std::string name;
    int error;  // -1: any error
  } rows[] = {{(dir_ / "missing.txt").string(), ENOENT}, {dir_.string(), -1}, {locked, EACCES}, {fifo, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.name == locked && ::access(locked.c_str(), R_OK) == 0) continue;  // root reads anything
    UiHarness h;  // no keys: a browser that opened would run out of script
    fillRect(h.ui, {1, 1, 25, 80}, '.', {7, 0});
    const platform::Status got = browse(h.ui, r.name, fullScreen());
    if (r.error > 0) {
      EXPECT_EQ(got.error(), r.error);
    }
    EXPECT_FALSE(got);
    EXPECT_EQ(h.text(1, 1, 3), "...");
  }
}

TEST_F(BrowseTest, LinesWithoutLineFeedsComeInPieces) {
  // A long run without line feeds (a sparse file reads as NULs) is shown in
  // pieces of one half window, so that no step scans the whole file.
  const std::string file = write("flat.bin", std::string(5 * TextWindow::kHalf + 10, 'z'));
  // The run splits into five full pieces and one of ten characters. After End and Home the view is
  // back at the first piece, and Down puts the second on row 1. Rows 1 to 4 then show pieces two
  // to five, and row 5 the last ten characters.
  UiHarness h("<End><Home><Down><Esc>");
  (void)browse(h.ui, file, fullScreen());
  EXPECT_EQ(h.term.rowText(1), std::string(80, 'z'));
  EXPECT_EQ(h.term.rowText(4), std::string(80, 'z'));
  EXPECT_EQ(h.term.rowText(5), platform::fitted(std::string(10, 'z'), 80));
  EXPECT_EQ(h.term.rowText(6), std::string(80, ' '));
}

TEST_F(BrowseTest, WindowReadsEachHalfOnceWhilePaging) {
  const std::vector<std::string> lines = numberedLines(200000, 1);
  std::string content;
  for (const std::string& l : lines) content += l + "\n";
  const std::string file = write("paging.txt", content);
  TextWindow w;
  ASSERT_TRUE(w.open(file));
  uint64_t pos = 0;
  size_t count = 0;
  // At the end of the file nextLine returns the position it was given, which ends the loop. The
  // count therefore equals the number of lines, with no extra empty line after the final line
  // feed.
  for (uint64_t next; (next = w.nextLine(pos)) != pos; pos = next) ++count;
  EXPECT_EQ(count, lines.size());
  EXPECT_EQ(pos, content.size());
  // Slightly more than 200000 bytes touch 13 halves of 16368. One read more is allowed in each
  // direction; a window that kept reloading the same half at its borders would exceed that.
  const size_t pieces = content.size() / TextWindow::kHalf + 1;
  EXPECT_LE(w.reads(), pieces + 1);
  const size_t forwardReads = w.reads();
  for (size_t i = 0; i < lines.size(); ++i) pos = w.previousLine(pos);
  EXPECT_EQ(pos, 0u);
  EXPECT_LE(w.reads() - forwardReads, pieces + 1);
  EXPECT_EQ(w.endOfFile(), content.size());
}

// Line starts as the browser steps through them, worked out on the whole text.
std::vector<uint64_t> referenceLineStarts(const std::string& text) {
  std::vector<uint64_t> starts;
  uint64_t s = 0;
  while (s < text.size()) {
    starts.push_back(s);
    const size_t feed = text.find('\n', s);
    const uint64_t lineEnd = feed == std::string::npos ? text.size() : feed;
    // The line feed is not counted in the length, so a line of exactly kLongestLine characters
    // still goes as one step together with its feed. A line five characters longer takes two
    // steps, the second covering those five and the feed. A feed at the very end starts no further
    // line.
    if (lineEnd - s <= TextWindow::kLongestLine) {
      s = feed == std::string::npos ? text.size() : feed + 1;
    } else {
      s += TextWindow::kLongestLine;
    }
  }
  return starts;
}

TEST_F(BrowseTest, WindowStepsAgreeWithTheWholeTextOnRandomBytes) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::string text;
    const size_t size = next() % 120000;
    const bool longRuns = round % 3 == 0;
    while (text.size() < size) {
      // The low bits of a generator of this kind repeat after few steps, so they are shifted out
      // before the remainders below are taken. The fixed seed makes every run test the same bytes.
      const uint32_t r = next() >> 8;
      // Has to come before the test for 40: every multiple of 5000 is also a multiple of 40, so in
      // the other order no long run would ever be added.
      if (longRuns && r % 5000 == 0) {
        text.append(TextWindow::kHalf + r % 3000, static_cast<char>(r));  // a line longer than a piece
      } else if (r % 40 == 0) {
        text += '\n';
      } else if (r % 97 == 0) {
        text += "\r\n";
      } else {
        // Gives 1 to 255, never a NUL. It can also give a line feed, which the reference handles
        // like those added on purpose.
        text += static_cast<char>(r % 255 + 1);
      }
    }
    const std::string file = write("random.bin", text);
    TextWindow w;
    ASSERT_TRUE(w.open(file));
    const std::vector<uint64_t> starts = referenceLineStarts(text);
    for (size_t i = 0; i < starts.size(); ++i) {
      const uint64_t following = i + 1 < starts.size() ? starts[i + 1] : text.size();
      ASSERT_EQ(w.nextLine(starts[i]), following) << "line " << i;
    }
    EXPECT_EQ(w.endOfFile(), text.size());
    // Back from every start: exact where no line is longer than a piece,
    // otherwise at least inside the one piece before.
    for (size_t i = starts.size(); i-- > 1;) {
      const uint64_t back = w.previousLine(starts[i]);
      if (!longRuns) {
        ASSERT_EQ(back, starts[i - 1]) << "line " << i;
      } else {
        ASSERT_LT(back, starts[i]);
        // The extra 1 is the line feed, which belongs to the step although it is not part of the
        // length. The exact start is not required here, since cutting a long line from its end can
        // give other pieces than cutting it from its start.
        ASSERT_LE(starts[i] - back, TextWindow::kLongestLine + 1);
      }
    }
  }
}

TEST_F(BrowseTest, WindowNeverReadsPastTheEnd) {
  const std::string file = write("small.txt", "abc");
  TextWindow w;
  ASSERT_TRUE(w.open(file));
  EXPECT_EQ(w.byteAt(2), 'c');
  EXPECT_EQ(w.byteAt(3), -1);
  EXPECT_EQ(w.byteAt(uint64_t{1} << 40), -1);
  // The three calls above, two of them beyond the end, together cost a single read. The steps
  // below check the end itself: going back from it finds the start of a line without a final feed,
  // and going forward stays put.
  EXPECT_EQ(w.reads(), 1u);
  EXPECT_EQ(w.previousLine(3), 0u);
  EXPECT_EQ(w.nextLine(3), 3u);
}

// "line 1" .. "line n", LF ends.
std::string shortLines(int n) {
  std::string content;
  for (int i = 1; i <= n; ++i) content += "line " + std::to_string(i) + "\n";
  return content;
}

// The first frame that shows text at a row, or nothing.
const Frame* frameShowing(const HeadlessBackend& term, int rows, int row, const std::string& text) {
  const std::string wanted = platform::fitted(text, 80);
  return firstFrameWhere(term, [&](const Frame& f) { return f.rows() == rows && f.textAt(row, 1, 80) == wanted; });
}

TEST_F(BrowseTest, ASmallTerminalStillReachesTheLastLines) {
  // The model keeps 25 rows; the terminal shows 15, so the browser uses 15.
  const std::string file = write("log.txt", shortLines(40));
  UiHarness h("<End><Esc>", HeadlessConfig{15, true, true});
  ASSERT_EQ(h.ui.screen.rows(), 25);
  (void)browse(h.ui, file, BrowseView{});
  const Frame& f = h.term.lastFrame();
  EXPECT_EQ(f.textAt(15, 1, 80), platform::fitted("line 40", 80));
  // End puts the last line on the last visible row: with 40 lines and 15 rows the top one is 40 -
  // 15 + 1 = 26. Counting the model's 25 rows would leave the last lines below the terminal's
  // edge.
  EXPECT_EQ(f.textAt(1, 1, 80), platform::fitted("line 26", 80));
}

TEST_F(BrowseTest, AResizeRepaintsAtOnceOnTheNewRows) {
  struct Row {
    const char* name;
    std::string script;
    int rows;
    int lastTextRow;       // the last row with text after the resize
    std::string lastText;  // what it shows
    int titleRow;          // 0: no title
  } rows[] = {
      {"grown to 40 rows", "<resize:40><wait:5000><Esc>", 40, 40, "line 40", 0},
      {"grown, title on the last row", "<resize:40><wait:5000><Esc>", 40, 39, "line 39", 40},
      {"shrunk to 15 shown rows, then End", "<resize:15><End><wait:5000><Esc>", 25, 15, "line 80",
       0},
      {"paged, then grown", "<PgDn><resize:30><wait:5000><Esc>", 30, 30, "line 55", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string file = write("log.txt", shortLines(80));
    UiHarness h(r.script);
    BrowseView view;
    view.textAttr = 0x07;
    view.titlePos = r.titleRow ? -1 : 0;
    view.titleAttr = 0x70;
    (void)browse(h.ui, file, view);
    // The frame with the new rows appeared before Esc was read: the pause
    // before it would have let no key through.
    const Frame* shown = frameShowing(h.term, r.rows, r.lastTextRow, r.lastText);
    ASSERT_NE(shown, nullptr);
    if (r.titleRow) {
      EXPECT_EQ(shown->textAt(r.titleRow, 1, 8), " log.txt");
      EXPECT_EQ(shown->attrAt(r.titleRow, 1), 0x70);
    }
    EXPECT_TRUE(h.term.scriptDone());
  }
}

TEST_F(BrowseTest, AnAreaAboveTheLastRowKeepsItsPlaceOnAResize) {
  const std::string file = write("log.txt", shortLines(80));
  UiHarness h("<resize:40><wait:5000><Esc>");
  fillRect(h.ui, {1, 1, 25, 80}, '.', {7, 0});
  (void)browse(h.ui, file, BrowseView{{3, 6, 23, 75}, 0x70, 0, 0, 0, false});
  const Frame& f = h.term.lastFrame();
  EXPECT_EQ(f.rows(), 40);
  EXPECT_EQ(f.textAt(23, 6, 7), "line 21");
  EXPECT_EQ(f.textAt(24, 6, 7), ".......");
  EXPECT_EQ(f.textAt(30, 6, 7), "       ");
}

}  // namespace
}  // namespace textui
