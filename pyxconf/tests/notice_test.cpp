// The configurator's message box: three rows lower than pyxlet's, without a
// background pattern, the screen put back however it ends, every negative
// mode a time, and painted again on a resize.
#include <gtest/gtest.h>

#include <limits>

#include "conf_harness.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/pages.hpp"
#include "textui/golden.hpp"

namespace pyxconf {
namespace {

using testing::Headless;

constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

const textui::Frame& frameWith(const textui::HeadlessBackend& term, int row, int col, const std::string& text) {
  for (const textui::Frame& f : term.frames())
    if (f.textAt(row, col, static_cast<int>(text.size())) == text) return f;
  static const textui::Frame none;
  ADD_FAILURE() << "no frame shows \"" << text << "\" at " << row << "," << col;
  return none;
}

struct Screen {
  explicit Screen(std::string_view script) : h(script), ui(h.term), state(ui) {}
  Headless h;
  textui::Ui ui;
  ConfState state;
};

TEST(Notice, TheQuitQuestionMatchesItsGoldenFrame) {
  Screen s("y");
  textui::setBlink(s.ui, false);
  textui::setColour(s.ui, {7, 1});
  textui::clearScreen(s.ui);
  notice(s.state, "Do you really want to quit the program? (Y/N)");
  expectGolden(frameWith(s.h.term, 15, 18, "Do you"), "message_conf_quit");
}

TEST(Notice, StandsLowerAndAlwaysRestores) {
  Screen s("<Enter>");
  textui::printAt(s.ui, 2, 2, "page", {0, 7});
  const textui::SavedScreen before = textui::saveScreen(s.ui);
  EXPECT_EQ(notice(s.state, "Hello", textui::MessageMode::pressAnyKey()), 13);
  EXPECT_EQ(textui::saveScreen(s.ui), before);
  const textui::Frame& f = frameWith(s.h.term, 15, 30, "Hello");
  EXPECT_EQ(f.textAt(17, 32, 16), "Press any key...");
  EXPECT_EQ(f.textAt(13, 27, 1), "█");
  EXPECT_EQ(f.textAt(19, 27, 1), "▀");
  EXPECT_EQ(f.textAt(12, 27, 1), " ");  // no background pattern
  EXPECT_EQ(f.attrAt(15, 30), attr(0, 7));
}

TEST(Notice, ASavedScreenComesBackAlsoWhenTheWaitEndsByAnException) {
  Screen s("");  // no key comes: the wait ends by ScriptExhausted
  textui::printAt(s.ui, 11, 20, "before", {14, 1});
  const textui::SavedScreen before = textui::saveScreen(s.ui);
  EXPECT_THROW(notice(s.state, "Hello", textui::MessageMode::pressAnyKey()), textui::ScriptExhausted);
  EXPECT_EQ(s.h.term.lastFrame().textAt(15, 30, 5), "Hello");  // it was shown
  EXPECT_EQ(textui::saveScreen(s.ui), before);
}

TEST(Notice, NegativeModesAreSeconds) {
  struct Row {
    int mode;
    bool blind;
    const char* script;
    int64_t ms;
  } rows[] = {{-2, false, "", 2000},
              {-98, false, "", 98000},
              {-2, true, "<wait:4000>k", 4000},
              // Minus INT_MIN does not fit an int: the box must wait, not return at once.
              {std::numeric_limits<int>::min(), false, "<wait:5000>k", 5000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.mode << (r.blind ? " blind" : ""));
    Screen s(r.script);
    s.ui.blindSupport = r.blind;
    EXPECT_EQ(notice(s.state, "Saved", textui::MessageMode::fromNumber(r.mode)), 0);
    EXPECT_EQ(s.h.clock.monotonicMs(), r.ms);
    EXPECT_EQ(s.h.term.bells(), 0);
    EXPECT_TRUE(s.h.term.scriptDone());
  }
}

// The page under the box is painted again for the new rows, then the box;
// the timed notice keeps the time it had left.
TEST(Notice, AResizePaintsThePageAndTheBoxAgain) {
  struct Row {
    const char* name;
    bool blind;
    textui::MessageMode mode;
    const char* script;
    int64_t ms;
  } rows[] = {
      {"key", false, textui::MessageMode::anyKey(), "<resize:40><wait:100>x", 100},
      {"timed", false, textui::MessageMode::seconds(3), "<wait:1000><resize:40>", 3000},
      {"blind", true, textui::MessageMode::anyKey(), "<resize:40><wait:100>x", 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Screen s(r.script);
    textui::colour(s.ui, true);
    s.state.blind = r.blind;
    s.ui.blindSupport = r.blind;
    drawFrame(s.state);
    notice(s.state, "Hello", r.mode);
    EXPECT_EQ(s.h.clock.monotonicMs(), r.ms);
    const textui::Frame* grown = nullptr;
    for (const textui::Frame& f : s.h.term.frames())
      if (f.rows() == 40 && !grown) grown = &f;
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->textAt(15, 30, 5), "Hello");
    EXPECT_EQ(grown->attrAt(15, 30), attr(0, 7));
    // Framed: the new rows in the page's grey on blue; blind: the whole
    // screen cleared alike for the text alone.
    EXPECT_EQ(grown->attrAt(40, 1), r.blind ? grown->attrAt(24, 1) : attr(7, 1));
    EXPECT_EQ(grown->textAt(2, 23, 10), r.blind ? std::string(10, ' ') : " Pyxlet Co");
  }
}

}  // namespace
}  // namespace pyxconf
