// The help viewer's first page against golden screens written from the
// window's rules, in colour and without.
#include <gtest/gtest.h>

#include "help_test_support.hpp"
#include "textui/frame_search.hpp"
#include "textui/golden.hpp"

namespace pyxlet {
namespace {

using testing::HelpSession;
using testing::TempDir;

// Links, a line longer than the page is wide, runs of blanks (packed in the
// file), code page 437 letters, and fewer lines than a page.
const std::vector<helpfmt::Topic> kTopics = {
    {"MAIN",
     {"Welcome to the help.", "See <Installation> and <Tags>.", "",
      "This line is longer than the sixty-nine columns of a page, so its end is cut off.",
      "Two  blanks,   three,         nine and a tab-free end.", "\xFE A bullet with \x84 and \xE1.",
      "<BACK...>"}},
    {"INSTALLA", {"Installing."}},
    {"TAGS", {"Tags."}},
};

// The first frame that shows the page: the one the viewer waits on.
const textui::Frame* pageFrame(const HelpSession& s) {
  return textui::firstFrameShowing(s.backend, 3, 7, "Welcome to the help.");
}

TEST(HelpScreens, FirstPageGolden) {
  TempDir dir;
  testing::writeFile(dir.file("PYXLET.HLP"), testing::helpFileBytes(kTopics));
  struct Row {
    bool colourSetting;
    const char* golden;
  } rows[] = {{true, "help_page_colour"}, {false, "help_page_mono"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.golden);
    HelpSession s("<Esc>");
    textui::setBlink(s.ui, false);  // as the program's start-up leaves it
    HelpOptions options;
    options.fileName = dir.file("PYXLET.HLP");
    options.colourSetting = r.colourSetting;
    s.run(options);
    const textui::Frame* page = pageFrame(s);
    ASSERT_NE(page, nullptr);
    expectGolden(*page, r.golden);
  }
}

}  // namespace
}  // namespace pyxlet
