#include "pyxlet/tags/tag_manager_credits.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

using namespace textui;

struct Session {
  explicit Session(std::string_view script)
      : clock(platform::Date{2026, 12, 22, 2}, 12 * 360000), term(clock, script), ui(term) {}
  platform::FakeClock clock;
  HeadlessBackend term;
  Ui ui;
};

TEST(Credits, FirstKeyGathersThePlatesSecondEnds) {
  Session h("<wait:2000>a<wait:500>b");
  printAt(h.ui, 1, 1, "tag manager", {0, 7});
  const SavedScreen before = saveScreen(h.ui);
  creditsScreen(h.ui);
  EXPECT_TRUE(h.term.scriptDone());
  EXPECT_EQ(saveScreen(h.ui), before);
  // Moving plates: many distinct frames in the first two seconds.
  EXPECT_GT(h.term.frames().size(), 10u);
  // The gathered arrangement: three rows of three plates.
  const Frame& gathered = h.term.frames().back();
  for (int row : {8, 12, 16}) {
    for (int col : {5, 32, 59}) {
      SCOPED_TRACE(::testing::Message() << row << "," << col);
      EXPECT_NE(gathered.textAt(row, col, 17), std::string(17, ' '));
      EXPECT_NE(gathered.attrAt(row, col), gathered.attrAt(row, col - 1));
    }
  }
}

// A resize paints the credits again on every row: while the plates drift
// and once they are gathered, the blank screen in white on blue.
TEST(Credits, AResizeRepaintsEveryRow) {
  for (const char* script : {"<wait:300><resize:30><wait:300>ab", "<wait:300>a<resize:30>b"}) {
    SCOPED_TRACE(script);
    Session h(script);
    creditsScreen(h.ui);
    const auto& frames = h.term.frames();
    const auto resized =
        std::find_if(frames.begin(), frames.end(), [](const Frame& f) { return f.rows() == 30; });
    ASSERT_NE(resized, frames.end());
    for (int row : {26, 30}) {
      SCOPED_TRACE(row);
      EXPECT_EQ(resized->attrAt(row, 1), 0x1F);
      EXPECT_EQ(resized->attrAt(row, 80), 0x1F);
    }
  }
}

}  // namespace
}  // namespace pyxlet
