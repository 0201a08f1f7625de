/*
 * Drives a terminal backend without a display, using a key script for input and a fake clock for
 * time. Each poll takes the next event from the script or moves the clock on, so pauses and
 * timeouts can be checked to the millisecond without real waiting. In the other direction, present
 * hands over a screen, which is kept as a frame and read back as text or attributes. An exhausted
 * script ends in an exception, so a program loop waiting for more keys cannot hang a test.
 */
#include "textui/headless.hpp"

#include <gtest/gtest.h>

#include "platform/clock.hpp"

namespace textui {
namespace {

struct HeadlessTest : ::testing::Test {
  platform::FakeClock clock{platform::Date{2026, 1, 1, 4}, 0};
};

TEST_F(HeadlessTest, EventsComeAtOnceAndPausesTakeTheirTime) {
  HeadlessBackend term(clock, "a<wait:120>b");
  auto e = term.poll(50);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, 'a');
  // Two polls use up 100 of the 120 ms. The third returns after the remaining 20 ms instead of its
  // full 50.
  EXPECT_FALSE(term.poll(50));  // the pause outlasts the timeout
  EXPECT_FALSE(term.poll(50));
  EXPECT_EQ(clock.monotonicMs(), 100);
  e = term.poll(50);  // 20 ms left of the pause, then b
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, 'b');
  EXPECT_EQ(clock.monotonicMs(), 120);
  EXPECT_TRUE(term.scriptDone());
  EXPECT_FALSE(term.poll(30));
  EXPECT_EQ(clock.monotonicMs(), 150);
}

TEST_F(HeadlessTest, QuickLooksStillGetThroughAPause) {
  HeadlessBackend term(clock, "<wait:5>x");
  // A poll with timeout 0 must still move the clock during a pause, or a loop of quick looks would
  // never reach the key. The limit turns such a hang into a failure.
  int looks = 0;
  while (!term.poll(0)) ASSERT_LT(++looks, 100);
  EXPECT_EQ(clock.monotonicMs(), 5);
}

TEST_F(HeadlessTest, ExhaustedScriptThrowsInsteadOfHanging) {
  struct Row {
    const char* name;
    int timeoutMs;
  } rows[] = {{"waiting for ever", -1}, {"ten minutes of timeouts", 1000}, {"endless quick looks", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HeadlessBackend term(clock);
    EXPECT_THROW(
        for (int i = 0; i < 10 * HeadlessBackend::kMaxEmptyPolls; ++i) term.poll(r.timeoutMs),
        ScriptExhausted);
  }
}

TEST_F(HeadlessTest, ResizeChangesTheReportedRows) {
  HeadlessBackend term(clock, "<resize:50><resize:5>", HeadlessConfig{43, false, false});
  EXPECT_EQ(term.rows(), 43);
  EXPECT_FALSE(term.colourDisplay());
  EXPECT_FALSE(term.mouseAvailable());
  EXPECT_EQ(term.poll(0)->kind, InputEvent::Kind::Resize);
  // The new size counts from the moment its event is polled. The second resize asks for 5 rows and
  // is raised to 25.
  EXPECT_EQ(term.rows(), 50);
  term.poll(0);
  EXPECT_EQ(term.rows(), 25);
}

TEST_F(HeadlessTest, KeepsDistinctFrames) {
  HeadlessBackend term(clock);
  EXPECT_EQ(term.rowText(1), std::string(80, ' '));  // before the first frame
  Screen screen;
  screen.set(2, 3, Cell{0xC9, 0x1F});
  screen.set(2, 4, Cell{'x', 0x1F});
  term.present(screen);
  // An unchanged screen adds to the present count but not to the stored frames.
  term.present(screen);
  EXPECT_EQ(term.frames().size(), 1u);
  EXPECT_EQ(term.presents(), 2);
  EXPECT_EQ(term.textAt(2, 3, 2), "╔x");
  EXPECT_EQ(term.textAt(2, 80, 5), " ");  // cut at the edge
  EXPECT_EQ(term.textAt(26, 1, 5), "");
  EXPECT_EQ(term.attrAt(2, 3), 0x1F);
  EXPECT_EQ(term.attrAt(0, 3), 0);
  screen.cursor.visible = false;
  term.present(screen);
  EXPECT_EQ(term.frames().size(), 2u);
  // Row 1 takes 80 bytes and a line end, so row 2 starts at byte 81. The corner glyph is three
  // bytes in UTF-8, which makes these four cells six bytes.
  EXPECT_EQ(term.screenText().substr(81, 6), "  ╔x");
  // The character differs from one pass to the next, so each present makes a new frame and the
  // store runs into its limit.
  for (int i = 0; i < 1100; ++i) {
    screen.set(1, 1, Cell{static_cast<uint8_t>(i % 200 + 1), 7});
    term.present(screen);
  }
  EXPECT_EQ(term.frames().size(), HeadlessBackend::kMaxFrames);
}

TEST_F(HeadlessTest, CountsBellsAndSuspends) {
  HeadlessBackend term(clock, "x");
  term.bell();
  term.suspend();
  term.resume();
  term.resume();
  EXPECT_EQ(term.bells(), 1);
  EXPECT_EQ(term.suspends(), 1);
  EXPECT_EQ(term.resumes(), 2);
  EXPECT_EQ(&term.clock(), &clock);
  // The script is parsed in the constructor, so a bad one is reported before the first poll.
  EXPECT_THROW(HeadlessBackend(clock, "<nonsense>"), KeyScriptError);
}

}  // namespace
}  // namespace textui
