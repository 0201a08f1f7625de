#include <gtest/gtest.h>

#include <algorithm>

#include <limits>

#include "textui/boxes.hpp"
#include "textui/frame_search.hpp"
#include "textui/golden.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

// The frame shown while the box waited (the first one with the box).
const Frame& frameWith(const HeadlessBackend& term, int row, int col, const std::string& text) {
  if (const Frame* f = firstFrameShowing(term, row, col, text)) return *f;
  static const Frame none;
  ADD_FAILURE() << "no frame shows \"" << text << "\" at " << row << "," << col;
  return none;
}

TEST(MessageMode, NumbersNameTheModes) {
  using K = MessageMode::Kind;
  // Negative numbers are seconds, except -98 and -99, which return at once; the neighbours -97 and
  // -100 prove that only these two are special. The seconds of the lowest int are held in a double
  // because 2147483648 does not fit an int.
  struct Row {
    int number;
    K kind;
    double seconds;
  } rows[] = {{0, K::PressAnyKey, 0},
              {1, K::AnyKey, -1},
              {7, K::AnyKey, -7},
              {-1, K::Seconds, 1},
              {-97, K::Seconds, 97},
              {-98, K::ShowNoWait, 98},
              {-99, K::Show, 99},
              {-100, K::Seconds, 100},
              {std::numeric_limits<int>::min(), K::Seconds, 2147483648.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.number);
    const MessageMode m = MessageMode::fromNumber(r.number);
    EXPECT_EQ(m.kind(), r.kind);
    EXPECT_EQ(m.number(), r.number);
    // Only timed modes have a meaningful time, so the seconds given in the other rows are not
    // compared.
    if (r.kind == K::Seconds) {
      EXPECT_EQ(m.secondsShown(), r.seconds);
    }
  }
  EXPECT_EQ(MessageMode::seconds(3), MessageMode::fromNumber(-3));
  EXPECT_EQ(MessageMode::show().number(), -99);
  EXPECT_EQ(MessageMode::showNoWait().number(), -98);
  EXPECT_EQ(MessageMode::pressAnyKey().number(), 0);
}

TEST(Message, HelloInModeZero) {
  UiHarness h("<F3>");
  EXPECT_EQ(message(h.ui, "Hello", MessageMode::pressAnyKey(), false), 15616);  // wait coding
  // The box is centred on column 40 and never narrower than for a text of about 20 characters, so
  // the short "Hello" starts at column 30.
  const Frame& f = frameWith(h.term, 12, 30, "Hello");
  EXPECT_EQ(f.textAt(14, 32, 16), "Press any key...");
  EXPECT_EQ(f.textAt(10, 26, 28), "┼█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀┼");
  EXPECT_EQ(f.textAt(16, 26, 28), "┼▀▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█┼");
  EXPECT_EQ(f.textAt(17, 27, 1), "┼");
  EXPECT_EQ(f.attrAt(12, 30), attr(0, 7));
  EXPECT_EQ(f.attrAt(14, 32), attr(0, 7));
  EXPECT_FALSE(f.cursor.visible);
  // Without save the box stays.
  EXPECT_EQ(h.text(12, 30, 5), "Hello");
}

TEST(Message, ThreeLinesForThreeSecondsRestoresTheScreen) {
  const std::string longest(40, 'L');
  struct Row {
    const char* name;
    const char* script;
    int64_t shownMs;
  } rows[] = {{"time runs out", "", 3000}, {"a key ends it", "<wait:1200>k", 1200}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.script);
    // This text lies under the box, so a restore that was left out or came too early would show in
    // the comparison.
    printAt(h.ui, 11, 20, "before", {14, 1});
    const SavedScreen before = saveScreen(h.ui);
    // The key that ends a timed box is dropped.
    EXPECT_EQ(message(h.ui, "one|" + longest + "|three", MessageMode::seconds(3), true), 0);
    EXPECT_EQ(h.clock.monotonicMs(), r.shownMs);
    const Frame& f = frameWith(h.term, 13, 20, longest);
    // With the longest line of 40 characters the text starts at 40 - 20 = 20. The frame is at 20 -
    // 3 = 17 on the left and 40 + 20 + 2 = 62 on the right.
    EXPECT_EQ(f.textAt(10, 17, 1), "█");
    EXPECT_EQ(f.textAt(10, 62, 1), "▀");
    EXPECT_EQ(f.textAt(10, 63, 1), "┼");
    EXPECT_EQ(f.textAt(16, 17, 1), "▀");
    EXPECT_EQ(f.textAt(16, 62, 1), "█");
    EXPECT_EQ(f.textAt(17, 17, 1), "┼");
    EXPECT_EQ(f.textAt(12, 20, 3), "one");
    EXPECT_EQ(f.textAt(14, 20, 5), "three");
    EXPECT_EQ(f.textAt(15, 20, 16), std::string(16, ' '));  // no "Press any key..."
    EXPECT_EQ(saveScreen(h.ui), before);
    // The key was consumed although the box returned 0: a box that left it in the queue would pass
    // it on to the next wait.
    EXPECT_TRUE(h.term.scriptDone());
  }
}

// The whole screen while the box waits, cell by cell and colour by colour.
TEST(Message, GoldenScreens) {
  {
    UiHarness h("<F3>");
    message(h.ui, "Hello", MessageMode::pressAnyKey(), false);
    expectGolden(frameWith(h.term, 12, 30, "Hello"), "message_hello");
  }
  {
    UiHarness h;
    message(h.ui, "one|" + std::string(40, 'L') + "|three", MessageMode::seconds(3), false);
    expectGolden(frameWith(h.term, 12, 20, "one"), "message_three_lines");
  }
}

TEST(Message, ASavedScreenComesBackAlsoWhenTheWaitEndsByAnException) {
  UiHarness h;  // no key comes: the wait ends by ScriptExhausted
  printAt(h.ui, 11, 20, "before", {14, 1});
  const SavedScreen before = saveScreen(h.ui);
  EXPECT_THROW(message(h.ui, "Hello", MessageMode::pressAnyKey(), true), ScriptExhausted);
  EXPECT_EQ(h.term.lastFrame().textAt(12, 30, 5), "Hello");  // it was shown
  EXPECT_EQ(saveScreen(h.ui), before);
}

TEST(Message, TwoBarsInARowGiveAnEmptyLine) {
  UiHarness h("x");
  EXPECT_EQ(message(h.ui, "first||third", MessageMode::anyKey(), false), 'x');
  EXPECT_EQ(h.text(12, 30, 5), "first");
  EXPECT_EQ(h.text(13, 30, 5), "     ");
  EXPECT_EQ(h.text(14, 30, 5), "third");
  EXPECT_EQ(h.text(16, 27, 1), "▀");  // bottom row n + 13
}

TEST(Message, ReturnAtOnceModesLeaveTheBox) {
  for (int m : {-98, -99}) {
    SCOPED_TRACE(m);
    UiHarness h;
    // The box stays although saving was asked for, since a restore on return would wipe it before
    // it could be read.
    EXPECT_EQ(message(h.ui, "Working", MessageMode::fromNumber(m), true), 0);
    EXPECT_EQ(h.clock.monotonicMs(), 0);
    // Read from the terminal, not from the screen in memory: with no wait to do it, the box has to
    // send its own output.
    EXPECT_EQ(h.term.textAt(12, 30, 7), "Working");  // already on the terminal
  }
}

// With blind support even the modes of -3 and -99 wait for a key and return it, so the -3 box
// stands 5000 ms instead of 3000. Only -98 still returns at once, without a beep and with the key
// left in the script.
TEST(Message, BlindSupportWaitsForAKeyAndBeeps) {
  struct Row {
    int mode;
    bool waits;
  } rows[] = {{-3, true}, {-99, true}, {0, true}, {-98, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    UiHarness h("<wait:5000>q");
    h.ui.blindSupport = true;
    printAt(h.ui, 1, 1, "under", {7, 0});
    const int key = message(h.ui, "Read me", MessageMode::fromNumber(r.mode), false);
    EXPECT_EQ(h.text(1, 1, 5), "     ");  // cleared, no background pattern
    EXPECT_EQ(h.text(12, 30, 7), "Read me");
    if (r.waits) {
      EXPECT_EQ(key, 'q');
      EXPECT_EQ(h.clock.monotonicMs(), 5000);
      EXPECT_EQ(h.term.bells(), 1);
      const Frame& f = frameWith(h.term, 12, 30, "Read me");
      EXPECT_TRUE(f.cursor.visible);
      // The cursor is visible on the first character of the text, whereas the ordinary box hides
      // it.
      EXPECT_EQ(f.cursor.row, 12);
      EXPECT_EQ(f.cursor.col, 30);
    } else {
      EXPECT_EQ(key, 0);
      EXPECT_EQ(h.term.bells(), 0);
      EXPECT_FALSE(h.term.scriptDone());
    }
  }
}

// The box of a dialog that reads its own keys: the cells and cursor of
// message() in mode 1 just before its wait, with and without blind support,
// and no key taken.
TEST(Message, DrawnForADialogAsModeOneShowsItBeforeItsWait) {
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "sighted");
    UiHarness waited("q");
    UiHarness drawn("q");
    for (UiHarness* h : {&waited, &drawn}) {
      h->ui.blindSupport = blind;
      printAt(h->ui, 1, 1, "under", {7, 0});
    }
    // The frame message() shows while it waits is the one its wait presents.
    message(waited.ui, "Line one|Line two", MessageMode::anyKey(), false);
    drawMessage(drawn.ui, "Line one|Line two");
    present(drawn.ui);
    const Frame* expected = firstFrameWhere(
        waited.term, [](const Frame& f) { return f.textAt(13, 1, 80).find("Line two") != std::string::npos; });
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(drawn.term.lastFrame(), *expected);
    EXPECT_EQ(drawn.term.bells(), blind ? 1 : 0);
    EXPECT_FALSE(drawn.term.scriptDone());
  }
}

// 0 on 0 would be black on black and could not be read, so this one pair is replaced by 0 on 7;
// other schemes are used as they are.
TEST(Message, BothColoursZeroBecomeBlackOnGrey) {
  UiHarness h("x");
  h.ui.scheme.messageText = 0;
  h.ui.scheme.messageBack = 0;
  message(h.ui, "Text", MessageMode::anyKey(), false);
  EXPECT_EQ(h.attr(12, 30), attr(0, 7));
  h.ui.scheme.messageText = 15;
  h.ui.scheme.messageBack = 4;
  h.term.addScript("x");
  message(h.ui, "Text", MessageMode::anyKey(), false);
  EXPECT_EQ(h.attr(12, 30), attr(15, 4));
  EXPECT_EQ(h.attr(11, 30), attr(15, 4));  // the panel in the message background
}

TEST(Message, HostileTextStaysOnTheScreen) {
  // Twelve lines, one of 200 characters: the box keeps ten lines of at most
  // 73 characters, which fit a 25-row screen.
  std::string text = "line0|" + std::string(200, 'W');
  // Starts at 2 because the first line and the long one are already there; line10 and line11 are
  // the two that the limit of ten cuts off.
  for (int i = 2; i < 12; ++i) text += "|line" + std::to_string(i);
  UiHarness h("x");
  message(h.ui, text, MessageMode::pressAnyKey(), false);
  EXPECT_EQ(h.text(12, 4, 5), "line0");  // w = 73: column 40 - 36
  EXPECT_EQ(h.text(13, 4, 74), std::string(73, 'W') + " ");
  EXPECT_EQ(h.text(21, 4, 6), "line9 ");
  EXPECT_EQ(h.text(23, 32, 16), "Press any key...");
  EXPECT_EQ(h.text(25, 1, 2), "▀▄");  // bottom row n + 15, left column 1
  // The right edge is at 40 + 36 + 2 = 78, so there is still room for the pattern up to column 80.
  EXPECT_EQ(h.text(25, 78, 3), "█┼┼");
}

// A resize while the box waits draws it again on the new rows: the
// background pattern reaches the last row (blind support: the text alone,
// the cursor on it), the box keeps its place, a timed box its time, and the
// screen under a saved box still comes back.
TEST(Message, AResizeDrawsTheBoxAgainOnTheNewRows) {
  struct Row {
    const char* name;
    bool blind;
    MessageMode mode;
    const char* script;
    int key;
    int64_t ms;
  } rows[] = {
      {"press any key", false, MessageMode::pressAnyKey(), "<resize:40><wait:100>x", 'x', 100},
      {"a key", false, MessageMode::anyKey(), "<resize:40><wait:100>x", 'x', 100},
      {"timed", false, MessageMode::seconds(3), "<wait:1000><resize:40>", 0, 3000},
      {"blind, a key", true, MessageMode::anyKey(), "<resize:40><wait:100>x", 'x', 100},
      {"blind, timed", true, MessageMode::seconds(3), "<wait:1000><resize:40><wait:4000>x", 'x', 5000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.script);
    h.ui.blindSupport = r.blind;
    printAt(h.ui, 11, 20, "before", {14, 1});
    const SavedScreen before = saveScreen(h.ui);
    EXPECT_EQ(message(h.ui, "Hello", r.mode, true), r.key);
    EXPECT_EQ(h.clock.monotonicMs(), r.ms);
    EXPECT_EQ(h.term.bells(), r.blind ? 1 : 0);  // the box rang once, not again for the repaint
    const Frame* grown =
        firstFrameWhere(h.term, [](const Frame& f) { return f.rows() == 40 && f.textAt(12, 30, 5) == "Hello"; });
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->attrAt(12, 30), attr(0, 7));
    if (r.blind) {
      EXPECT_EQ(grown->textAt(10, 26, 1), " ");
      EXPECT_TRUE(grown->cursor.visible);
      EXPECT_EQ(grown->cursor.row, 12);
      EXPECT_EQ(grown->cursor.col, 30);
    } else {
      EXPECT_EQ(grown->textAt(10, 26, 2), "┼█");
      EXPECT_EQ(grown->textAt(40, 1, 3), "┼┼┼");
      EXPECT_EQ(grown->attrAt(40, 1), attr(7, 1));
      EXPECT_FALSE(grown->cursor.visible);
    }
    EXPECT_EQ(h.text(11, 20, 6), "before");
    EXPECT_EQ(h.attr(11, 20), attr(14, 1));
    EXPECT_TRUE(h.term.scriptDone());
  }
}

TEST(Message, TheLowestModeStillWaitsForItsKey) {
  // Minus INT_MIN does not fit an int: the box must wait, not return at once.
  UiHarness h("<wait:5000>k");
  const MessageMode mode = MessageMode::fromNumber(std::numeric_limits<int>::min());
  EXPECT_EQ(message(h.ui, "Long", mode, true), 0);
  EXPECT_EQ(h.clock.monotonicMs(), 5000);
  EXPECT_TRUE(h.term.scriptDone());
}

}  // namespace
}  // namespace textui
