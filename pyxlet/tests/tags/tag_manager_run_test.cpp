// The tag line step of a run through the manager: the chosen line reaches
// the end of the message in its written form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "platform/testing/temp_dir.hpp"
#include "pyxlet/tags/tag_manager_run.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using platform::test::readFile;
using platform::test::writeFile;

class TagLineStep : public ::testing::Test {
 protected:
  void SetUp() override {
    message_ = (dir_ / "QV.MSG").string();
    writeFile(message_, "Hello Joe!\r\n");
    writeFile((dir_ / "TAGS.TAG").string(), "Tag line one\r\nBye @F and @f\r\nTag line three\r\n");
  }

  void run(const std::string& script) {
    testing::HeadlessSession session(script);
    RunEnvironment env;
    env.programDirectory = dir_.string() + "/";
    RunState state(session.ui, env);
    state.programDirectory = env.programDirectory;
    state.commandText = message_;
    state.settings.sections.push_back(Section{});
    state.settings.sections[0].addTagLine = true;
    state.settings.sections[0].tagFile = "TAGS";
    state.message.firstName = "Joe";
    state.message.quotedTag = "Quoted";
    tagLineStep(state);
    trace_ = state.trace.text();
  }

  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string message_;
  std::string trace_;
};

TEST_F(TagLineStep, TheChosenLineEndsTheMessageWithItsMacrosReplaced) {
  struct Row {
    const char* script;
    const char* appended;
  } rows[] = {
      {"<Enter>", ".!. Tag line one\r\n"},
      {"<Down><Enter>", ".!. Bye Joe and Joe\r\n"},
      {"<Esc>", ""},
  };
  for (const Row& r : rows) {
    writeFile(message_, "Hello Joe!\r\n");
    run(r.script);
    EXPECT_EQ(readFile(message_), std::string("Hello Joe!\r\n") + r.appended) << r.script;
    EXPECT_EQ(trace_, "") << r.script;
  }
}

// A whole reply run with a tag file in the program directory: the manager
// opens after the editor; Enter puts the line at the end of the reply, C
// cancels the reply, which comes back as it was exported.
TEST(TagLineInARun, EnterAddsTheLineAndCancelRestoresTheReply) {
  using namespace run_testing;
  {
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"));
    f.reply();
    writeFile(f.prog() + "PYXLET.TAG", "Tag line one\r\nTag line two\r\nTag line three\r\n");
    EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "<Down><Enter>"), 0);
    const std::string reply = readFile(f.at("QV.MSG"));
    ASSERT_GE(reply.size(), 18u);
    EXPECT_EQ(reply.substr(reply.size() - 18), ".!. Tag line two\r\n");
  }
  {
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"));
    f.reply();
    writeFile(f.prog() + "PYXLET.TAG", "Tag line one\r\nTag line two\r\n");
    EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "c"), 1);
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  }
}

}  // namespace
}  // namespace pyxlet
