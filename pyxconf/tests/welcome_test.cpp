// The welcome pages: their lines, and Esc on either page ends the run with
// nothing changed.
#include <gtest/gtest.h>

#include "conf_harness.hpp"
#include "pyxconf/run.hpp"
#include "textui/golden.hpp"

namespace pyxconf {
namespace {

using testing::Headless;
using testing::ScratchDir;

TEST(Welcome, EscOnEitherPageEndsWithNothingChanged) {
  struct Row {
    const char* name;
    const char* script;
    const char* pageLine;  // a line of the page the Esc was pressed on
  };
  const Row rows[] = {
      {"first page", "<Esc>", "This program will make all the necessary modifications for you"},
      {"second page", "x<Esc>", "So this program will change your QV.CFG file?"},
  };
  for (const Row& r : rows) {
    ScratchDir scratch;
    scratch.put("QV.CFG", "Editor vi\r\n");
    Headless h(r.script);
    EXPECT_EQ(run(h.term, {}, {scratch.dir(), "", {}}), 0) << r.name;
    EXPECT_TRUE(h.term.scriptDone()) << r.name;
    // The page was shown before the key ended it.
    bool shown = false;
    for (const textui::Frame& f : h.term.frames())
      for (const std::string& row : f.text) shown = shown || row.find(r.pageLine) != std::string::npos;
    EXPECT_TRUE(shown) << r.name;
    EXPECT_EQ(scratch.read("QV.CFG"), "Editor vi\r\n") << r.name;
    EXPECT_FALSE(scratch.exists("CFG-BAK.000")) << r.name;
  }
}

}  // namespace
}  // namespace pyxconf
