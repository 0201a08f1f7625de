/*
 * Tests how key presses, clicks, pointer moves and resizes reach a caller, and how a key's three
 * forms (wait coding, sign coding, text) convert into each other. The waiting tests build a
 * UiHarness from a key script, call waitKey, waitKeyTimed or getKey on its ui, and then check the
 * returned code, the fake clock and the frames the terminal recorded. Script and clock belong to
 * one harness, so a second call goes on where the first stopped, and a test may add more script in
 * between. A wait that outlives the script throws ScriptExhausted instead of hanging.
 */
#include "textui/keys.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "textui/frame_search.hpp"
#include "textui/mouse.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

// In the wait coding an extended key is its scan code times 256, in the sign coding the negative
// scan code: F1 is 59 * 256 = 15104 and -59. Bytes up to 255 are the same in both, and each row is
// checked in both directions.
TEST(KeyCodings, WaitAndSignCodingsConvert) {
  struct Row {
    int wait, sign;
  } rows[] = {{'a', 'a'},          {key::Esc, 27},  {key::Enter, 13}, {15104, -59},
              {18432, -72},        {20480, -80},    {18688, -73},     {20736, -81},
              {18176, -71},        {20224, -79},    {30720, -120},    {255, 255}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.wait);
    EXPECT_EQ(key::toSignCoding(r.wait), r.sign);
    EXPECT_EQ(key::toWaitCoding(r.sign), r.wait);
  }
  EXPECT_EQ(key::toSignCoding(257), 0);  // a click is no key
  EXPECT_EQ(key::toSignCoding(0), 0);
  EXPECT_EQ(key::wait(key::F1), 15104);
  EXPECT_EQ(key::wait(key::F3), 15616);
  EXPECT_EQ(key::wait(key::F4), 15872);
  EXPECT_EQ(key::wait(key::Left), 19200);
  EXPECT_EQ(key::wait(key::Right), 19712);
}

// As text an extended key is two bytes, a NUL and the scan code: ';' is 59, so "\0;" is -59. The
// strings need an explicit length, because a literal alone would end at the NUL. Empty text and
// text of any other shape give 0.
TEST(KeyCodings, KeyCodeAndKeyText) {
  struct Row {
    std::string text;
    int code;
  } rows[] = {{"a", 'a'}, {"\x1B", 27}, {"\xE9", 0xE9}, {std::string("\0;", 2), -59},
              {std::string("\0H", 2), -72}, {"", 0}, {"abc", 0}, {std::string("\0;x", 3), 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.text));
    EXPECT_EQ(key::keyCode(r.text), r.code);
  }
  EXPECT_EQ(key::keyText(-59), std::string("\0;", 2));
  EXPECT_EQ(key::keyText('q'), "q");
  // The byte must be taken as unsigned: 0xE9 is 233 here, while a signed char would make it -23,
  // which looks like an extended key.
  EXPECT_EQ(key::keyText(0xE9), "\xE9");
  EXPECT_EQ(key::keyCode(key::keyText(-81)), -81);
  EXPECT_EQ(key::keyText(100000), "");
}

using testing::UiHarness;

TEST(WaitKey, ReturnsKeysInTheWaitCoding) {
  UiHarness h("a<F1><Esc><Down>");
  EXPECT_EQ(waitKey(h.ui), 'a');
  EXPECT_EQ(waitKey(h.ui), 15104);
  EXPECT_EQ(waitKey(h.ui), 27);
  EXPECT_EQ(waitKey(h.ui), 20480);
  EXPECT_THROW(waitKey(h.ui), ScriptExhausted);
}

// The script's wait moves the fake clock to 3000 ms before x arrives. That x comes back shows that
// the notice had ended by itself, since a key pressed during the notice is swallowed.
TEST(WaitKey, AltOneTogglesSoundShowsTheNoticeAndWaitsOnForItsKey) {
  UiHarness h("<A-1><wait:3000>x");
  printAt(h.ui, 1, 1, "my prompt", {7, 0});
  const SavedScreen before = saveScreen(h.ui);
  EXPECT_EQ(waitKey(h.ui), 'x');
  EXPECT_TRUE(h.ui.soundOff);
  EXPECT_TRUE(everShowed(h.term, 12, 30, "Sound is now OFF"));
  EXPECT_EQ(h.term.frames().back().textAt(1, 1, 9), "my prompt");  // the notice is gone
  EXPECT_EQ(saveScreen(h.ui), before);
  EXPECT_EQ(h.clock.monotonicMs(), 3000);
}

TEST(WaitKey, KeyDuringTheSoundNoticeEndsItAndIsDropped) {
  UiHarness h("<A-1><wait:500>y");
  EXPECT_THROW(waitKey(h.ui), ScriptExhausted);  // y never reached the caller
  EXPECT_TRUE(h.ui.soundOff);
  // The sound is off at this point, so the first Alt+1 turns it on. If the second one toggled as
  // well, the sound would be off again below.
  h.term.addScript("<A-1><A-1>z");  // a second Alt+1 inside the notice only ends it
  EXPECT_EQ(waitKey(h.ui), 'z');
  EXPECT_FALSE(h.ui.soundOff);
  EXPECT_TRUE(everShowed(h.term, 12, 30, "Sound is now ON"));
}

TEST(WaitKey, BlindSoundNoticeWaitsForAKeyAndAnotherAltOneEndsIt) {
  UiHarness h("<A-1><wait:9000>n<A-1><A-1>k");
  h.ui.blindSupport = true;
  EXPECT_EQ(waitKey(h.ui), 'k');
  EXPECT_EQ(h.clock.monotonicMs(), 9000);  // the first notice stood until its key
  EXPECT_FALSE(h.ui.soundOff);
  EXPECT_EQ(h.term.bells(), 1);  // only the "ON" notice could beep
}

// A click is coded as 256 plus the button state: 1 gives 257 and 3 gives 259. The clock stays at 0
// because a button already down needs no new event.
TEST(WaitKey, ButtonHeldAtEntryReturnsAClickAtOnce) {
  UiHarness h;
  h.ui.mouse.buttons = 1;
  EXPECT_EQ(waitKey(h.ui), 257);
  EXPECT_EQ(h.clock.monotonicMs(), 0);
  h.ui.mouse.buttons = 3;
  h.term.addScript("k");
  EXPECT_EQ(waitKey(h.ui), 'k');  // a waiting key comes first
  EXPECT_EQ(waitKey(h.ui), 259);
}

TEST(WaitKey, ClicksGiveTheButtonStateAndRecordThePress) {
  UiHarness h("<click:5,9><rclick:6,10>q");
  EXPECT_EQ(waitKey(h.ui), 257);
  EXPECT_EQ(waitKey(h.ui), 258);  // the left release is taken on the way
  EXPECT_EQ(waitKey(h.ui), 'q');
  int row = 0, col = 0;
  // The position is that of the left click, not of the later right click at 6,10.
  EXPECT_EQ(mousePress(h.ui, row, col), 0);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 9);
}

TEST(WaitKey, WithoutMouseClicksAreIgnored) {
  UiHarness h("<click:5,9>q", HeadlessConfig{25, true, false});
  EXPECT_EQ(waitKey(h.ui), 'q');
}

// Idle work is chosen by context: only the entry for the context passed in may run. Ten calls in
// 1000 ms means the wait wakes at least every 100 ms on average.
TEST(WaitKey, RunsTheIdleWorkOfItsContextWhileWaiting) {
  UiHarness h("<wait:1000>z");
  int calls[4] = {};
  for (int c = 1; c <= 3; ++c)
    h.ui.idle[static_cast<WaitContext>(c)] = [&calls, c](Ui&) { ++calls[c]; };
  EXPECT_EQ(waitKey(h.ui, WaitContext::TagLineManager), 'z');
  EXPECT_EQ(calls[1], 0);
  EXPECT_EQ(calls[3], 0);
  EXPECT_GE(calls[2], 10);
  h.term.addScript("<wait:1000>z");
  EXPECT_EQ(waitKey(h.ui, WaitContext::None), 'z');
  EXPECT_EQ(calls[1] + calls[3], 0);
}

// Limits left at their reset value follow the screen's size, while limits set by a caller stay, so
// a click on row 35 is recorded on row 23 when the bottom limit is 23. In the last row the bottom
// of 50 must come down with the screen to 30.
TEST(WaitKey, ClicksReachTheRowsOfAGrownScreen) {
  struct Row {
    const char* name;
    int limitTop, limitBottom;  // 0: the limits of the reset
    const char* script;
    int pressRow;
  } rows[] = {
      {"grown: the new rows", 0, 0, "<resize:40><click:35,10>", 35},
      {"grown and shrunk back", 0, 0, "<resize:40><resize:25><click:25,10>", 25},
      {"limits of a screen's own stay", 3, 23, "<resize:40><click:35,10>", 23},
      {"shrunk: limits stay on the screen", 3, 50, "<resize:50><resize:30><click:29,10>", 29},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.script);
    if (r.limitTop) mouseLimits(h.ui, {r.limitTop, 1, r.limitBottom, 80});
    EXPECT_EQ(waitKey(h.ui), 257);
    int row = 0, col = 0;
    mousePress(h.ui, row, col);
    EXPECT_EQ(row, r.pressRow);
    EXPECT_LE(h.ui.mouse.limits.bottom, h.ui.screen.rows());
  }
}

// The idle work has to run after each single move. If the waiting moves were taken in one go, only
// row 5 would be seen.
TEST(WaitKey, OwnIdleWorkSeesEveryMoveOfThePointer) {
  UiHarness h("<move:3,7><move:4,8><move:5,9>z");
  std::vector<int> rowsSeen;
  EXPECT_EQ(waitKeyIdle(h.ui, [&rowsSeen](Ui& ui) { rowsSeen.push_back(ui.mouse.row); }), 'z');
  EXPECT_EQ(rowsSeen, (std::vector<int>{3, 4, 5}));
}

// A button still down makes the next waitKey return 257 at once, so a caller that has handled a
// press waits for the release first.
TEST(WaitKey, ReleaseOfAHeldButtonIsWaitedFor) {
  UiHarness h("<press:5,9><wait:500><release:5,9>b");
  EXPECT_EQ(waitKey(h.ui), 257);
  waitButtonsReleased(h.ui);
  EXPECT_EQ(h.ui.mouse.buttons, 0);
  EXPECT_EQ(waitKey(h.ui), 'b');  // not the press once more
  // A key typed while the button is still down ends the wait for the release.
  h.term.addScript("<press:6,9>c<release:6,9>");
  EXPECT_EQ(waitKey(h.ui), 257);
  waitButtonsReleased(h.ui);
  EXPECT_EQ(waitKey(h.ui), 'c');
}

TEST(WaitKey, ResizeChangesTheRowsAndWaitsOn) {
  UiHarness h("<resize:50>a<resize:10>b");
  EXPECT_EQ(waitKey(h.ui), 'a');
  EXPECT_EQ(h.ui.screen.rows(), 50);
  EXPECT_EQ(waitKey(h.ui), 'b');
  // A terminal of 10 rows still gives a screen of 25, the least the model goes down to here.
  EXPECT_EQ(h.ui.screen.rows(), 25);
}

TEST(WaitKey, AGrownScreenShowsItsNewRowsBlank) {
  // Rows 26 to 40 were written while the screen was tall, then the screen
  // shrank: growing again must not bring their old cells back.
  UiHarness h("<resize:40>a<resize:25>b<resize:40>c");
  EXPECT_EQ(waitKey(h.ui), 'a');
  fillRect(h.ui, {1, 1, 40, 80}, 'X', {14, 1});
  EXPECT_EQ(waitKey(h.ui), 'b');
  EXPECT_EQ(h.ui.screen.rows(), 25);
  EXPECT_EQ(waitKey(h.ui), 'c');
  present(h.ui);
  const Frame& f = h.term.lastFrame();
  ASSERT_EQ(f.rows(), 40);
  // Row 25 was on the screen throughout and keeps its X cells; the rows below it must come back as
  // blanks in attribute 7, not in the {14, 1} they were filled with.
  EXPECT_EQ(f.textAt(25, 1, 80), std::string(80, 'X'));
  for (int row = 26; row <= 40; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(f.textAt(row, 1, 80), std::string(80, ' '));
    EXPECT_EQ(f.attrAt(row, 1), 7);
    EXPECT_EQ(f.attrAt(row, 80), 7);
  }
}

// The clock starts at 8639950 of the day's 8640000 hundredths. A deadline of start plus 200 would
// be 8640150, which a clock that returns to 0 at midnight cannot reach.
TEST(WaitKeyTimed, SurvivesMidnight) {
  // 23:59:59.50 plus two seconds is 00:00:01.50.
  UiHarness h({}, {}, 8639950);
  EXPECT_EQ(waitKeyTimed(h.ui, 2.0), 0);
  EXPECT_EQ(h.clock.hundredths(), 150);
}

TEST(WaitKeyTimed, ReturnsAKeyInTimeInTheSignCoding) {
  UiHarness h("<wait:1500><Up><wait:3000>x");
  EXPECT_EQ(waitKeyTimed(h.ui, 2.0), -72);
  EXPECT_EQ(h.clock.monotonicMs(), 1500);
  // The next key comes after the deadline: the wait ends without it.
  EXPECT_EQ(waitKeyTimed(h.ui, 1.0), 0);
  // The deadline is 1500 + 1000 = 2500 ms, while x is due at 4500 ms. It stays in the script and
  // the getKey below still receives it.
  EXPECT_EQ(h.clock.monotonicMs(), 2500);
  EXPECT_EQ(getKey(h.ui), 'x');
  // The script is used up by now, so a time of zero or less must return without waiting for input,
  // or ScriptExhausted would be thrown.
  EXPECT_EQ(waitKeyTimed(h.ui, 0), 0);
  EXPECT_EQ(waitKeyTimed(h.ui, -3), 0);
}

TEST(GetKey, IgnoresClicksAndGivesTheSignCoding) {
  UiHarness h("<click:2,2><PgDn>");
  EXPECT_EQ(getKey(h.ui), -81);
}

// Flushing drops only what is waiting at that moment: b goes, while c is still 100 ms away.
TEST(Keyboard, KeyWaitingAndFlushKeys) {
  UiHarness h("ab<wait:100>c");
  EXPECT_TRUE(keyWaiting(h.ui));
  EXPECT_EQ(waitKey(h.ui), 'a');
  flushKeys(h.ui);
  EXPECT_FALSE(h.term.scriptDone());  // c comes later and is not dropped
  EXPECT_FALSE(keyWaiting(h.ui));
  EXPECT_EQ(waitKey(h.ui), 'c');
}

TEST(Beep, RingsUnlessSoundIsOff) {
  UiHarness h;
  beep(h.ui);
  EXPECT_EQ(h.term.bells(), 1);
  h.ui.soundOff = true;
  beep(h.ui);
  EXPECT_EQ(h.term.bells(), 1);
}

}  // namespace
}  // namespace textui
