/*
 * Checks how the quote ratio of a reply is counted, computed and shown. Text goes through a
 * QuoteCounter by feed and then finish, the resulting QuoteCounts give a percentage through
 * quoteRatioOf, and showQuoteRatio draws it as a box with a bar. The screen tests run on a
 * headless session whose script supplies keys, waits and resizes and whose clock tells how long
 * the box stayed. The last tests go through a real message file, from countQuotes to the box that
 * quoteRatio puts up.
 */
#include "pyxlet/run/quote_ratio.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "textui/golden.hpp"

namespace pyxlet {
namespace {

using platform::test::ScratchDir;
using platform::test::writeFile;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Feeds the text in one piece. The finish call is what lets a last line without a line end count,
// such as "> last" or "dddd" below.
QuoteCounts count(const std::string& text) {
  QuoteCounter c;
  c.feed(text);
  c.finish();
  return c.counts();
}

// Character counts leave out line ends but keep the quote prefix and trailing blanks: "> a" is 3
// quoted characters, "Hello" and "Hey!" are 5 + 4 = 9 of text. A quote marker counts up to column
// 10, so one more character in front of it turns the line into text.
TEST(QuoteCount, Lines) {
  struct Row {
    const char* name;
    std::string text;
    QuoteCounts expected;  // quoted lines, quoted chars, text lines, text chars
  } rows[] = {
      {"one quote of 3, text of 9", "> a\r\nHello\r\nHey!\r\n", {1, 3, 2, 9}},
      {"no quotes", "Hello there\r\n", {0, 0, 1, 11}},
      {"empty reply", "", {0, 0, 0, 0}},
      {"blank lines skipped", "\r\n    \r\n> x\r\n \r\n", {1, 3, 0, 0}},
      {"a tab is no blank", "\t\r\n", {0, 0, 1, 1}},
      {"quote in column 10", "123456789>\r\n", {1, 10, 0, 0}},
      {"quote in column 11 is text", "1234567890>\r\n", {0, 0, 1, 11}},
      {"initials before the quote", " JB> yes\r\n", {1, 8, 0, 0}},
      {"trailing blanks count", "> a  \r\n", {1, 5, 0, 0}},
      {"kludge not counted", "\x01MSGID: 2:240/1 1\r\nok\r\n", {0, 0, 1, 2}},
      {"a quote marker beats the kludge rule", "\x01>x\r\n", {1, 3, 0, 0}},
      {"tear line of Marrowind not counted", "--- Marrowind 1.0\r\n", {0, 0, 0, 0}},
      {"another tear line is text", "--- GoldED\r\n", {0, 0, 1, 10}},
      {"origin not counted", " * Origin: Somewhere (2:240/1)\r\n", {0, 0, 0, 0}},
      {"origin without its blank is text", "* Origin: x\r\n", {0, 0, 1, 11}},
      {"every line end", "a\nbb\rccc\r\ndddd", {0, 0, 4, 10}},
      {"CR LF is one end, not an empty line", "a\r\n\r\nb\r\r\n", {0, 0, 2, 2}},
      {"last line without an end", "> last", {1, 6, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QuoteCounts got = count(r.text);
    EXPECT_EQ(got.quotedLines, r.expected.quotedLines);
    EXPECT_EQ(got.quotedChars, r.expected.quotedChars);
    EXPECT_EQ(got.textLines, r.expected.textLines);
    EXPECT_EQ(got.textChars, r.expected.textChars);
  }
}

TEST(QuoteCount, PiecesOfAnySizeCountAlike) {
  // Quoted are "> quoted" (8) and "123456789> q" (12), together 20. Text is "1234567890> t" (13),
  // "text" (4), the 300 blanks with their x (301) and "end" (3).
  const std::string text =
      "> quoted\r\n\r\n   \r\n123456789> q\r\n1234567890> t\r\n\x01KLUDGE\r\n--- Marrowind\r\n"
      " * Origin: x\rtext\n" + std::string(300, ' ') + "x\r\nend";
  const QuoteCounts whole = count(text);
  EXPECT_EQ(whole, (QuoteCounts{2, 20, 4, 13 + 4 + 301 + 3}));
  for (size_t size = 1; size <= 11; ++size) {
    SCOPED_TRACE(size);
    QuoteCounter c;
    // Small pieces split CR LF pairs, the ten columns searched for a marker, and the starts of the
    // kludge, tear and origin lines, so the counter has to carry its state from one feed to the
    // next.
    for (size_t i = 0; i < text.size(); i += size) c.feed(std::string_view(text).substr(i, size));
    c.finish();
    EXPECT_EQ(c.counts(), whole);
  }
}

// The ratio is quoted characters * 100 / all characters, rounded down: 3 of 12 gives 25, 1 of 200
// gives 0, 2 of 3 gives 66. No characters at all gives 0 rather than a division by zero. With kMax
// on both sides the sum alone exceeds int32_t, so the arithmetic must be wider.
TEST(QuoteCount, RatioIsWholeNumberDivision) {
  struct Row {
    QuoteCounts counts;
    int ratio;
  } rows[] = {{{1, 3, 2, 9}, 25},  {{0, 0, 0, 0}, 0},    {{0, 0, 4, 50}, 0},  {{1, 1, 1, 199}, 0},
              {{1, 2, 1, 198}, 1}, {{1, 2, 1, 1}, 66},    {{3, 30, 0, 0}, 100},
              {{1, kMax, 1, kMax}, 50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ratio);
    EXPECT_EQ(quoteRatioOf(r.counts), r.ratio);
  }
}

TEST(QuoteCount, ACounterThatWouldOverflowStopsTheCount) {
  // Counting goes on from counts near the limit, as after 2 GiB of quotes.
  QuoteCounter c({1, kMax - 5, 1, 9});
  // "> abc" adds 5 and lands exactly on kMax, which still fits, so the counter is not yet full.
  c.feed("> abc\r\ntext\r\n");
  EXPECT_FALSE(c.full());
  EXPECT_EQ(c.counts(), (QuoteCounts{2, kMax, 2, 13}));
  // "> x" would pass the limit, so neither its line nor its characters are added. "more text"
  // would fit in its own counter but is ignored, because a full counter takes nothing more.
  c.feed("> x\r\nmore text\r\n> y");
  EXPECT_TRUE(c.full());
  c.finish();
  EXPECT_EQ(c.counts(), (QuoteCounts{2, kMax, 2, 13}));  // nothing wrapped, nothing after
  // kMax * 100 / (kMax + 13) is just under 100 and rounds down.
  EXPECT_EQ(quoteRatioOf(c.counts()), 99);
  // A single line longer than the counters can hold stops the count too.
  QuoteCounter d({0, 0, 1, kMax - 3});
  // Four characters on top of kMax - 3 is one too many. The line count stays at 1 as well, so a
  // line is added whole or not at all.
  d.feed("four\r\n");
  EXPECT_TRUE(d.full());
  EXPECT_EQ(d.counts(), (QuoteCounts{0, 0, 1, kMax - 3}));
}

using Session = testing::HeadlessSession;
using testing::attr;

// The third line of the box from its label on (column 29), 20 cells.
std::string ratioLine(int ratio) {
  // The label takes 15 cells, and padding to 20 makes the comparison also cover the blanks after
  // the number.
  std::string line = "Quote ratio  : " + std::to_string(ratio);
  line.resize(20, ' ');
  return line;
}

TEST(QuoteRatioScreen, GoldenInColour) {
  Session s;
  showQuoteRatio(s.ui, {1, 3, 2, 9}, true);
  expectGolden(s.term.lastFrame(), "quote_ratio_colour");
  EXPECT_EQ(s.clock.monotonicMs(), 3000);  // shown for 3 seconds
  EXPECT_EQ(s.term.bells(), 0);
  // The box must give back the colours that were set before it.
  EXPECT_EQ(textui::getColour(s.ui), (textui::Colours{7, 0}));
}

TEST(QuoteRatioScreen, GoldenWithColourOff) {
  Session s;
  textui::colour(s.ui, false);
  showQuoteRatio(s.ui, {17, 85, 3, 15}, false);
  expectGolden(s.term.lastFrame(), "quote_ratio_mono");
}

TEST(QuoteRatioScreen, GoldenWithBlindSupport) {
  // With blind support the box waits for a key instead of timing out, so the script has to supply
  // one.
  Session s("x", true);
  showQuoteRatio(s.ui, {17, 85, 3, 15}, true);
  expectGolden(s.term.lastFrame(), "quote_ratio_blind");
  EXPECT_TRUE(s.term.scriptDone());
  EXPECT_EQ(textui::getColour(s.ui), (textui::Colours{7, 0}));
}

// The bar has 50 cells of 2 percent each, and an odd percent is dropped: 39 fills 19 cells. The
// rows sit on both sides of 40, 60 and 80, where the colour changes.
TEST(QuoteRatioScreen, BarLengthAndColourByRatio) {
  struct Row {
    int ratio;
    int halfBlocks;
    uint8_t colour;
  } rows[] = {{1, 0, attr(10, 2)},  {39, 19, attr(10, 2)}, {40, 20, attr(11, 3)},
              {59, 29, attr(11, 3)}, {60, 30, attr(14, 6)}, {79, 39, attr(14, 6)},
              {80, 40, attr(12, 4)}, {99, 49, attr(12, 4)}, {100, 50, attr(12, 4)}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ratio);
    Session s;
    // The two character counts add up to 100, so the computed ratio is r.ratio itself.
    showQuoteRatio(s.ui, {1, r.ratio, 1, 100 - r.ratio}, true);
    const textui::Frame& f = s.term.lastFrame();
    // The bytes are indexed from 0, while textAt and attrAt count from 1: this is row 16, columns
    // 15 to 64.
    const std::string bar = f.bytes[15].substr(14, 50);
    EXPECT_EQ(bar, std::string(static_cast<size_t>(r.halfBlocks), '\xDD') +
                       std::string(static_cast<size_t>(50 - r.halfBlocks), '\xB0'));
    EXPECT_EQ(f.textAt(14, 29, 20), ratioLine(r.ratio));
    for (int col = 15; col <= 64; ++col) EXPECT_EQ(f.attrAt(16, col), r.colour) << col;
    // The frame around the bar keeps the message colours.
    EXPECT_EQ(f.attrAt(16, 14), attr(0, 7));
    EXPECT_EQ(f.attrAt(16, 65), attr(0, 7));
    EXPECT_EQ(f.attrAt(15, 15), attr(0, 7));
  }
}

TEST(QuoteRatioScreen, NothingShownWithoutQuotesOrText) {
  // The last case does have a quote, but 1 * 100 / 301 rounds down to 0, and that shows no box
  // either.
  const QuoteCounts cases[] = {{0, 0, 0, 0}, {0, 0, 3, 40}, {1, 1, 1, 300}};
  for (const QuoteCounts& c : cases) {
    Session s;
    showQuoteRatio(s.ui, c, true);
    EXPECT_EQ(s.term.presents(), 0);
    EXPECT_EQ(s.clock.monotonicMs(), 0);
  }
}

TEST(QuoteRatioScreen, AKeyEndsTheWaitAndIsDropped) {
  Session s("<wait:1200>k");
  showQuoteRatio(s.ui, {1, 3, 2, 9}, true);
  EXPECT_EQ(s.clock.monotonicMs(), 1200);
  EXPECT_TRUE(s.term.scriptDone());
  // The key that closes the box must not reach whatever reads the keyboard next.
  EXPECT_TRUE(s.ui.typeAhead.empty());
}

TEST(QuoteRatioScreen, BlindSupportBeepsOnceBelowEighty) {
  Session s("x", true);
  // 79 is the highest ratio without the tones.
  showQuoteRatio(s.ui, {1, 79, 1, 21}, true);
  EXPECT_EQ(s.term.bells(), 1);
  EXPECT_TRUE(s.term.scriptDone());
}

TEST(QuoteRatioScreen, BlindSupportSoundsTheFourTonesBeforeTheKeyWait) {
  // No key at all: the wait runs the script dry, so whatever rang, rang before it.
  Session s("", true);
  EXPECT_THROW(showQuoteRatio(s.ui, {17, 85, 3, 15}, true), textui::ScriptExhausted);
  EXPECT_EQ(s.term.bells(), 6);  // Beep, four tones, Beep
  const textui::Frame& f = s.term.lastFrame();
  EXPECT_TRUE(f.cursor.visible);
  EXPECT_EQ(f.cursor.row, 14);
  EXPECT_EQ(f.cursor.col, 29);
}

TEST(QuoteRatioScreen, SoundOffSilencesBeepsAndTones) {
  Session s("x", true);
  s.ui.soundOff = true;
  // The same 85 percent rings six times when sound is on.
  showQuoteRatio(s.ui, {17, 85, 3, 15}, true);
  EXPECT_EQ(s.term.bells(), 0);
}

// A resize while the box is up draws it again on the new rows, its bar in
// the ratio's colours: the background pattern reaches the last row (blind
// support: the screen stays clear, the cursor on the ratio); the box keeps
// its three seconds, the tones ring once.
TEST(QuoteRatioScreen, AResizeDrawsTheBoxAgain) {
  struct Row {
    const char* name;
    bool blind;
    const char* script;
    // The sighted box ends at 3000 although the resize comes at 1000; a wait started afresh would
    // end at 4000. The blind one lasts the scripted 1000 plus 27 for each of the four tones.
    int64_t ms;
  } rows[] = {
      {"sighted", false, "<wait:1000><resize:40>", 3000},
      {"blind", true, "<resize:40><wait:1000>x", 1000 + 4 * 27},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Session s(r.script, r.blind);
    showQuoteRatio(s.ui, {17, 85, 3, 15}, true);
    EXPECT_EQ(s.clock.monotonicMs(), r.ms);
    EXPECT_EQ(s.term.bells(), r.blind ? 6 : 0);
    EXPECT_TRUE(s.term.scriptDone());
    // Takes the first frame with 40 rows, which is the redraw caused by the resize.
    const textui::Frame* grown = nullptr;
    for (const textui::Frame& f : s.term.frames())
      if (!grown && f.rows() == 40) grown = &f;
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->textAt(14, 29, 20), ratioLine(85));
    EXPECT_EQ(grown->attrAt(16, 15), attr(12, 4));
    if (r.blind) {
      EXPECT_EQ(grown->textAt(40, 1, 80), std::string(80, ' '));
      EXPECT_TRUE(grown->cursor.visible);
      EXPECT_EQ(grown->cursor.row, 14);
      EXPECT_EQ(grown->cursor.col, 29);
    } else {
      EXPECT_EQ(grown->textAt(40, 1, 3), "\u253C\u253C\u253C");
      EXPECT_FALSE(grown->cursor.visible);
    }
  }
}

TEST(QuoteRatioFile, CountsTheMessageFile) {
  ScratchDir dir;
  writeFile(dir.file("QV.MSG"), "\x01MSGID: 1\r\n> a\r\n\r\nHello\r\nHey!\r\n--- Marrowind\r\n");
  // The file is written as QV.MSG and asked for in lower case, so the name must be found
  // regardless of case.
  const QuoteFileCount found = countQuotes("qv.msg");
  EXPECT_TRUE(found.exists);
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.counts, (QuoteCounts{1, 3, 2, 9}));
  Session s;
  EXPECT_EQ(quoteRatio(s.ui, "QV.MSG", true), 0);
  EXPECT_EQ(s.term.textAt(14, 29, 20), ratioLine(25));
}

TEST(QuoteRatioFile, AReplyWithoutQuotesAndAnEmptyReplyShowNothing) {
  // A reply with text only, an empty file and one with nothing but blank lines all come to a ratio
  // of 0. That is a normal result, so 0 is returned and no time passes.
  const char* replies[] = {"Hello,\r\n\r\nno quotes here.\r\n--- Marrowind\r\n", "", "\r\n   \r\n"};
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    ScratchDir dir;
    writeFile(dir.file("QV.MSG"), reply);
    Session s;
    EXPECT_EQ(quoteRatio(s.ui, "QV.MSG", true), 0);
    EXPECT_EQ(s.term.presents(), 0);
    EXPECT_EQ(s.clock.monotonicMs(), 0);
  }
}

TEST(QuoteRatioFile, AMissingMessageShowsNothing) {
  ScratchDir dir;
  // A missing file is told apart by exists and is no error: quoteRatio still returns 0.
  EXPECT_FALSE(countQuotes("QV.MSG").exists);
  Session s;
  EXPECT_EQ(quoteRatio(s.ui, "QV.MSG", true), 0);
  EXPECT_EQ(s.term.presents(), 0);
}

TEST(QuoteRatioFile, AnUnreadableMessageIsReported) {
  ScratchDir dir;
  // A directory under the message's name exists but cannot be read as a file, which forces the
  // error without relying on permissions.
  std::filesystem::create_directory(dir.file("QV.MSG"));
  Session s;
  EXPECT_NE(quoteRatio(s.ui, "QV.MSG", true), 0);
  EXPECT_EQ(s.term.presents(), 0);
}

}  // namespace
}  // namespace pyxlet
