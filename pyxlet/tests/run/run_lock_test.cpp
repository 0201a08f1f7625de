// One run at a time in a mail directory: a run that may process a reply
// holds the directory's lock from its start to its end, a second one is
// refused before it touches any file, and the tool modes take no lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <new>

#include "platform/directory_lock.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using platform::DirectoryLock;
using run_testing::exists;
using run_testing::kAnswerPrompt;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

const std::string kBusy = "PYXLET is already running in this directory.";

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().string()] = readFile(e.path().string());
  return files;
}

TEST(RunLock, ASecondRunIsRefusedAndTouchesNoFile) {
  const std::vector<std::string> commands[] = {{"QV.MSG"}, {"/STEAL"}, {"NOTES.TXT"}, {}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.empty() ? "no command line" : args[0]);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"));
    f.reply();
    f.reply("the message being read\r\n", "CURRENT.MSG");
    f.reply("notes\r\n", "NOTES.TXT");
    writeFile(f.at("PYXLET.CAN"), "the first run's semaphore");
    const DirectoryLock first = DirectoryLock::tryLock(f.cwd());
    ASSERT_EQ(first.outcome(), DirectoryLock::Outcome::Held);
    const auto before = snapshot(f.cwd() + "..");
    EXPECT_EQ(f.run(args, "x"), 1);
    EXPECT_TRUE(f.shown(kBusy));
    EXPECT_TRUE(f.shown("Finish that reply first, then start this one again."));
    EXPECT_EQ(snapshot(f.cwd() + ".."), before);
    EXPECT_TRUE(f.commands.empty());
  }
}

TEST(RunLock, ToolModesRunBesideAHeldLock) {
  const char* tools[] = {"/SORT", "/HELP", "/LOG"};
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "LogFile=PYXLET.LOG\r\n");
    const DirectoryLock reply = DirectoryLock::tryLock(f.cwd());
    ASSERT_EQ(reply.outcome(), DirectoryLock::Outcome::Held);
    EXPECT_EQ(f.run({tool}, "<Esc>x"), 1);
    EXPECT_FALSE(f.shown(kBusy));
    EXPECT_TRUE(exists(f.at("PYXLET.CAN"))) << "the tool mode ran and ended through the cancel";
  }
}

// The lock is held while the editor runs, also the editor that the error
// trap offers, and no child holds it: the editor finds no descriptor of the
// mail directory among its own. After the run the directory is free.
TEST(RunLock, TheRunHoldsTheLockToItsEndAndNoChildInheritsIt) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "through the error trap" : "a normal reply");
    RunFixture f;
    const std::string fds = f.prog() + "fds";
    f.ini(f.script("edit.sh", "here=$(pwd -P); for d in /proc/$$/fd/*; do [ \"$(readlink \"$d\")\" = \"$here\" ] && "
                              "echo \"$d\"; done >> " + fds + "; exit 0"));
    f.reply();
    std::vector<DirectoryLock::Outcome> seen;
    f.onCommand = [&](std::string_view) {
      seen.push_back(DirectoryLock::tryLock(f.cwd()).outcome());
      if (failing && f.commands.size() == 1) throw std::bad_alloc();
    };
    EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "xx"), failing ? 1 : 0);
    const std::vector<DirectoryLock::Outcome> expected(failing ? 2 : 1, DirectoryLock::Outcome::Busy);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(exists(fds));
    EXPECT_EQ(readFile(fds), "");
    EXPECT_EQ(DirectoryLock::tryLock(f.cwd()).outcome(), DirectoryLock::Outcome::Held);
  }
}

}  // namespace
}  // namespace pyxlet
