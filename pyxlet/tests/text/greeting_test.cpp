// The greeting chooser by scripted keys on the headless backend.
#include "pyxlet/text/greeting.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless_session.hpp"
#include "platform/testing/temp_dir.hpp"
#include "textui/headless.hpp"
#include "pyxlet/tags/tag_file.hpp"

namespace pyxlet {
namespace {

class GreetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (dir_ / "HELLO.TXT").string();
    std::ofstream(file_, std::ios::binary) << lines_[0] << "\r\n" << lines_[1] << "\r\n" << lines_[2] << "\r\n"
                                           << lines_[3] << "\r\n";
    values_.firstName = "Ann";
  }

  // The line the chooser starts on with this seed: k = int(n * r) + 1.
  static long firstLine(uint64_t seed, long n) {
    platform::Random r(seed);
    return static_cast<long>(static_cast<double>(n) * uniformUnit(r)) + 1;
  }

  struct Outcome {
    std::string text;
    std::string screen;  // every frame's text, joined
    textui::Frame last;
    int bells = 0;
  };
  Outcome run(const std::string& script, std::string text, uint64_t seed, bool blind = false) {
    testing::HeadlessSession session(script, blind);
    platform::Random random(seed);
    DateRun dates;
    ExpandContext macros{values_, session.clock, dates};
    chooseGreeting(session.ui, file_, text, state_, random, macros);
    EXPECT_TRUE(session.term.scriptDone()) << script;
    Outcome o{text, {}, session.term.lastFrame(), session.term.bells()};
    for (const auto& frame : session.term.frames()) o.screen += frame.dump() + "\n";
    return o;
  }

  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string file_;
  const std::vector<std::string> lines_ = {"Hello @F,", "Dear @F, this greeting is much too long to be shown in the box at once",
                                           "  ", "Yo"};
  MacroValues values_;
  GreetingState state_;
};

TEST_F(GreetingTest, BrowseAndAccept) {
  const uint64_t seed = 11;
  const long k = firstLine(seed, 4);
  ASSERT_NE(k, 3) << "pick a seed that does not start on the empty line";
  struct Row {
    std::string script;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"<Enter>", lines_[static_cast<size_t>(k - 1)]},
      {"<Home><Enter>", lines_[0]},
      {"<End><Enter>", lines_[3]},
      {"<Home><Up><Enter>", lines_[3]},
      // 1 -> 4 -> 3: the empty line; its notice takes a key, then "Hi @F" is offered.
      {"<Home><Left><Left> <Enter>", "Hi @F"},
      {"<End>x<Enter>", lines_[0]},
      {"<Home><Down><Enter>", lines_[1]},
      {"<Esc>", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    EXPECT_EQ(run(row.script, "Regards,", seed).text, row.text);
  }
}

TEST_F(GreetingTest, WhatTheBoxShows) {
  const Outcome o = run("<Home><Down><Esc>", "Regards,", 11);
  EXPECT_NE(o.screen.find("1. Hello Ann,"), std::string::npos);
  EXPECT_NE(o.screen.find("2. Dear Ann, this greeting is much too long to be shown in the ..."), std::string::npos);
  EXPECT_NE(o.screen.find("Press Enter to accept or Escape for none."), std::string::npos);
  EXPECT_NE(o.screen.find("Use the cursor keys to browse."), std::string::npos);
}

// A resize repaints the whole chooser on the new rows: the background
// reaches the last row and the box shows the same line. With blind support
// the text stands alone on a clear screen, the cursor on its first line and
// a beep with every showing (the first, after Home, after the resize).
TEST_F(GreetingTest, ResizeRepaintsWithAndWithoutBlindSupport) {
  const std::string cross = "\u253c";
  std::string crossRow;
  for (int i = 0; i < 80; ++i) crossRow += cross;
  struct Row {
    bool blind;
    int rows;
  } rows[] = {{false, 30}, {false, 43}, {true, 30}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.rows) + (r.blind ? " blind" : ""));
    const Outcome o = run("<Home><resize:" + std::to_string(r.rows) + "><Enter>", "Regards,", 11, r.blind);
    EXPECT_EQ(o.text, lines_[0]);
    ASSERT_EQ(o.last.rows(), r.rows);
    EXPECT_NE(o.last.textAt(12, 1, 80).find("1. Hello Ann,"), std::string::npos);
    if (r.blind) {
      EXPECT_EQ(o.last.textAt(r.rows, 1, 80), std::string(80, ' '));
      EXPECT_EQ(o.last.textAt(11, 1, 80), std::string(80, ' '));
      EXPECT_EQ(o.last.cursor.row, 12);
      EXPECT_TRUE(o.last.cursor.visible);
      EXPECT_EQ(o.bells, 3);
    } else {
      EXPECT_EQ(o.last.textAt(r.rows, 1, 80), crossRow);
      EXPECT_FALSE(o.last.cursor.visible);
      EXPECT_EQ(o.bells, 0);
    }
  }
}

// Blind support browses as the box does: every key shows the next choice.
TEST_F(GreetingTest, BlindSupportBrowsesThroughTheSamePath) {
  const Outcome o = run("<Home><Down><Down> <Down><Enter>", "Regards,", 11, true);
  EXPECT_EQ(o.text, lines_[3]);
  EXPECT_NE(o.screen.find("4. Yo"), std::string::npos);
  // The empty line (3) has its notice, which takes the blank; then "Hi @F"
  // and line 4: five showings and the notice, each with its beep.
  EXPECT_EQ(o.bells, 6);
}

TEST_F(GreetingTest, HelloIsAskedForOnce) {
  ASSERT_NE(firstLine(11, 4), 3);
  Outcome first = run("<End><Enter>", "Hi @F,", 11);
  EXPECT_EQ(first.text, "Yo");
  EXPECT_TRUE(state_.helloDone);
  Outcome second = run("", "Hi @F,", 11);
  EXPECT_EQ(second.text, "Hi @F,");
  EXPECT_EQ(second.screen, "");
  // Other greetings are asked for every time.
  Outcome bye = run("<Home><Enter>", "Regards,", 11);
  EXPECT_EQ(bye.text, "Hello @F,");
}

TEST_F(GreetingTest, EmptyFile) {
  std::ofstream(file_, std::ios::trunc).close();
  const Outcome o = run(" ", "Regards,", 1);
  EXPECT_EQ(o.text, "Regards,");
  EXPECT_NE(o.screen.find("Greeting file is empty..."), std::string::npos);
  EXPECT_NE(o.screen.find(file_.substr(0, 40)), std::string::npos);
}

}  // namespace
}  // namespace pyxlet
