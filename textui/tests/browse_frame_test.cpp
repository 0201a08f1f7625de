/*
 * Runs browseInFrame through a scripted headless terminal and checks that it gives back the screen
 * it borrowed. Each case takes a saveScreen copy before the call and compares it with a second one
 * afterwards. The browser's picture has gone from the screen model by the time the call returns,
 * so what the user saw is looked up among the frames the terminal recorded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "textui/browse.hpp"
#include "textui/frame_search.hpp"
#include "textui/mouse.hpp"
#include "platform/testing/temp_dir.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;

TEST(BrowseInFrame, ShowsTheFileInsideTheFrameAndPutsEverythingBack) {
  const platform::test::TempDir dir;
  const std::string file = dir.file("browsed.txt");
  platform::test::writeFile(file, "first line\r\nsecond line\r\n");
  UiHarness h("<Esc>");
  printAt(h.ui, 10, 10, "under the browser", {14, 1});
  setColour(h.ui, {3, 5});
  setCursor(h.ui, 7, 9);
  showCursor(h.ui, true);
  mouseLimits(h.ui, {5, 7, 24, 76});
  const SavedScreen before = saveScreen(h.ui);

  BrowseView view;
  view.area = {3, 6, 23, 75};
  view.textAttr = 112;
  EXPECT_TRUE(browseInFrame(h.ui, file, {1, 3, 25, 78}, 1, view));

  // While browsing: the frame's outer and inner lines around the text.
  const Frame* shown = lastFrameWhere(h.term, [](const Frame& f) { return showsAt(f, 3, 6, "first line"); });
  // The checks below dereference this frame, so the test has to stop if there is none. The text
  // starts at row 3, column 6, two rows below and three columns right of the frame's corner at 1,
  // 3.
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->textAt(1, 3, 1), "▄");
  EXPECT_EQ(shown->attrAt(1, 3), attr(15, 1));
  EXPECT_EQ(shown->textAt(2, 5, 2), "╔═");
  EXPECT_EQ(shown->textAt(4, 6, 11), "second line");
  EXPECT_EQ(shown->attrAt(4, 6), 112);
  EXPECT_EQ(shown->textAt(10, 10, 5), "     ") << "the text area covers what was there";

  // Afterwards: cells, cursor, colours and mouse limits as they were.
  EXPECT_EQ(saveScreen(h.ui), before);
  EXPECT_EQ(h.ui.mouse.limits, (Rect{5, 7, 24, 76}));
}

TEST(BrowseInFrame, AFileThatCannotBeOpenedGivesItsErrorAndLeavesTheScreen) {
  UiHarness h;
  printAt(h.ui, 10, 10, "kept", {14, 1});
  const SavedScreen before = saveScreen(h.ui);
  BrowseView view;
  view.area = {3, 6, 23, 75};
  EXPECT_EQ(browseInFrame(h.ui, "/nonexistent/dir/none.txt", {1, 3, 25, 78}, 0, view).error(), ENOENT);
  EXPECT_EQ(saveScreen(h.ui), before);
}

}  // namespace
}  // namespace textui
