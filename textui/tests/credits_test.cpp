#include <gtest/gtest.h>

#include "textui/boxes.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

TEST(Credits, FirstKeyGathersThePlatesSecondEnds) {
  testing::UiHarness h("<wait:2000>a<wait:500>b");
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

}  // namespace
}  // namespace textui
