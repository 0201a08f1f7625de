// The greeting chooser against golden frames written from the rules of the
// message box by golden/greeting_golden.py.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless_session.hpp"
#include "platform/testing/temp_dir.hpp"
#include "pyxlet/text/greeting.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "textui/golden.hpp"

namespace pyxlet {
namespace {

// The greeting files lie in a directory of the test's own, which is the
// working directory while the test runs, so that the boxes show the short
// names that the golden files hold.
class GreetingGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::ofstream("HELLO.TXT", std::ios::binary)
        << "Hello @F,\r\nDear @F, this greeting is much too long to be shown in the box at once\r\n  \r\nYo\r\n";
    std::ofstream("EMPTY.TXT", std::ios::binary).close();
    values_.firstName = "Ann";
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
  }

  // A seed whose first pick (k = int(n * r) + 1) of four lines is line 1.
  static uint64_t seedForLineOne() {
    for (uint64_t seed = 1; seed < 1000; ++seed) {
      platform::Random r(seed);
      if (static_cast<long>(4.0 * uniformUnit(r)) + 1 == 1) return seed;
    }
    return 0;
  }

  // The frames of one run of the chooser; its result in text.
  std::vector<textui::Frame> run(const std::string& file, const std::string& script, std::string& text) {
    const uint64_t seed = seedForLineOne();
    EXPECT_NE(seed, 0u);
    testing::HeadlessSession session(script);
    platform::Random random(seed);
    DateRun dates;
    ExpandContext macros{values_, session.clock, dates};
    GreetingState state;
    chooseGreeting(session.ui, file, text, state, random, macros);
    EXPECT_TRUE(session.term.scriptDone()) << script;
    return {session.term.frames().begin(), session.term.frames().end()};
  }

  // The frame that shows the text at the row, the first one that does.
  static const textui::Frame* showing(const std::vector<textui::Frame>& frames, int row, const std::string& text) {
    for (const auto& frame : frames)
      if (frame.textAt(row, 1, 80).find(text) != std::string::npos) return &frame;
    return nullptr;
  }

  std::filesystem::path home_;
  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  MacroValues values_;
};

TEST_F(GreetingGolden, FirstViewAndAfterABrowseKey) {
  std::string text = "Regards,";
  const auto frames = run("HELLO.TXT", "<Down><Enter>", text);
  EXPECT_EQ(text, "Dear @F, this greeting is much too long to be shown in the box at once");
  ASSERT_FALSE(frames.empty());
  expectGolden(frames.front(), "greeting_first");
  expectGolden(frames.back(), "greeting_browsed");
}

TEST_F(GreetingGolden, EmptyLineNoticeThenHiF) {
  std::string text = "Regards,";
  const auto frames = run("HELLO.TXT", "<Down><Down> <Enter>", text);
  EXPECT_EQ(text, "Hi @F");
  const textui::Frame* notice = showing(frames, 12, "Empty line in Greeting File");
  ASSERT_NE(notice, nullptr);
  expectGolden(*notice, "greeting_empty_line");
  expectGolden(frames.back(), "greeting_empty_line_offered");
}

TEST_F(GreetingGolden, EmptyFile) {
  std::string text = "Regards,";
  const auto frames = run("EMPTY.TXT", " ", text);
  EXPECT_EQ(text, "Regards,");
  ASSERT_FALSE(frames.empty());
  expectGolden(frames.front(), "greeting_empty_file");
}

}  // namespace
}  // namespace pyxlet
