#include "textui/frame_search.hpp"

#include <gtest/gtest.h>

#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::UiHarness;

// Three frames: a notice at 10,20, the notice gone, then "ab╔═" at 2,1 with
// the notice back at 11,20.
struct ThreeFrames {
  ThreeFrames() {
    printAt(h.ui, 10, 20, "Disk full", {15, 4});
    present(h.ui);
    clearScreen(h.ui);
    present(h.ui);
    printAt(h.ui, 2, 1, "ab\xC9\xCD", {7, 0});
    printAt(h.ui, 11, 20, "Disk full", {15, 4});
    present(h.ui);
  }
  UiHarness h;
};

TEST(FrameSearch, EverShowedLooksThroughEveryKeptFrame) {
  ThreeFrames f;
  ASSERT_EQ(f.h.term.frames().size(), 3u);
  EXPECT_TRUE(everShowed(f.h.term, "Disk full"));
  EXPECT_TRUE(everShowed(f.h.term, 10, 20, "Disk full"));  // only the first frame has it there
  EXPECT_TRUE(everShowed(f.h.term, 2, 1, "ab╔═"));         // glyphs count one cell each
  EXPECT_FALSE(everShowed(f.h.term, 10, 21, "Disk full"));
  EXPECT_FALSE(everShowed(f.h.term, "Disk fullness"));
  EXPECT_FALSE(everShowed(f.h.term, "full\nDisk"));  // never across rows
}

TEST(FrameSearch, FirstAndLastFrames) {
  ThreeFrames f;
  const auto& frames = f.h.term.frames();
  EXPECT_EQ(firstFrameShowing(f.h.term, "Disk full"), &frames[0]);
  EXPECT_EQ(firstFrameShowing(f.h.term, 11, 20, "Disk full"), &frames[2]);
  EXPECT_EQ(firstFrameShowing(f.h.term, 12, 20, "Disk full"), nullptr);
  const auto blank = [](const Frame& fr) { return !shows(fr, "Disk full"); };
  EXPECT_EQ(firstFrameWhere(f.h.term, blank), &frames[1]);
  EXPECT_EQ(lastFrameWhere(f.h.term, [](const Frame& fr) { return shows(fr, "Disk"); }), &frames[2]);
  EXPECT_TRUE(anyFrameWhere(f.h.term, blank));
  EXPECT_FALSE(anyFrameWhere(f.h.term, [](const Frame& fr) { return fr.rows() != 25; }));
}

}  // namespace
}  // namespace textui
