// A run killed at any of its file calls, then the next run. Whatever call
// the kill came at, the next run ends with the reply that a clean run makes
// of the export, and no safety copy, backup or marker is left: the files the
// killed run left are recognised as its own by the run marker. When the mail
// reader has exported a new reply meanwhile, that one is processed and the
// old export is kept as PYXLET.OLD.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

struct Outcome {
  bool killed = false;
  int exitCode = -1;
};

// Runs PYXLET as a process of its own in the fixture's mail directory;
// killAt > 0 kills it at that file call.
Outcome runProcess(const RunFixture& f, const std::string& keys, long killAt) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (killAt > 0) {
      ::setenv("LD_PRELOAD", PYX_KILL_AT_CALL, 1);
      ::setenv("PYX_KILL_AT", std::to_string(killAt).c_str(), 1);
    }
    const std::string prog = f.prog();
    ::execl(PYXLET_HEADLESS_RUN, PYXLET_HEADLESS_RUN, prog.c_str(), keys.c_str(), "QV.MSG", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome out;
  out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) out.exitCode = WEXITSTATUS(status);
  return out;
}

// The reply as the mail reader exports it, with a high character for the
// editor's character set.
const std::string kExport =
    "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SCaf\x82 plans\r\n"
    "On 21 Jan 96 14:30, Joe Bloggs wrote:\r\n"
    "\r\n"
    "JB> The caf\x82 is closed, says Joe.\r\n"
    "JB> It opens again in the spring, when the terrace is dry enough\r\n"
    "JB> to sit on.\r\n";
const std::string kNewExport =
    "~TAGnet ~TOAnn Smith~FAnn~LSmith~SThe tosser\r\n"
    "AS> Which tosser do you use?\r\n";

// A mail directory and program directory for the runs: the editor adds a
// line, the section reformats without asking, converts for a UTF-8 editor
// and adds a tag line.
void prepare(RunFixture& f) {
  f.ini(f.script("edit.sh", "printf 'My answer.\\r\\n' >> \"$1\""), "EditorCharset=UTF-8\r\n",
        "[NET]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\nAddTagLine=YES\r\nAutoTag=YES\r\n"
        "TagFile=" + f.prog() + "FRED.TAG\r\n");
  // More lines than a page: one is taken at random, and all are the same.
  std::string tags;
  for (int i = 0; i < 11; ++i) tags += "Sent from the terrace\r\n";
  writeFile(f.prog() + "FRED.TAG", tags);
}

// What a clean run makes of the reply.
std::string cleanResult(const std::string& exported) {
  RunFixture f;
  prepare(f);
  f.reply(exported);
  const Outcome clean = runProcess(f, "", 0);
  EXPECT_EQ(clean.exitCode, 0);
  return readFile(f.at("QV.MSG"));
}

// A run on the export, killed at the file call (0: never).
Outcome killedRun(RunFixture& f, long killAt) {
  prepare(f);
  f.reply(kExport);
  return runProcess(f, "", killAt);
}

// Keys for the next run: its boxes (what it found) each take one.
const std::string kBoxKeys = "xxx";

TEST(RunKilled, TheNextRunPutsTheExportBackAndProcessesItAgain) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own interceptors come before the preloaded shim";
  const std::string expected = cleanResult(kExport);
  ASSERT_NE(expected, kExport);
  int kills = 0;
  for (long killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at file call " + std::to_string(killAt));
    RunFixture f;
    const Outcome first = killedRun(f, killAt);
    if (!first.killed) {
      EXPECT_EQ(first.exitCode, 0);
      break;
    }
    ++kills;
    const Outcome next = runProcess(f, kBoxKeys, 0);
    EXPECT_EQ(next.exitCode, 0);
    const std::string reply = readFile(f.at("QV.MSG"));
    EXPECT_TRUE(reply == expected || reply == kExport) << reply;
    for (const char* gone : {"PYXLET.ORG", "QUORV.BAK", "PYXLET.RUN", "PYXLET.OLD"})
      EXPECT_FALSE(exists(f.at(gone))) << gone;
  }
  EXPECT_GE(kills, 20) << "the run makes many file calls";
}

// The mail reader's next export over the reply the killed run left: outside
// the moments in which the run was changing the reply, the marker tells it
// from what the run left, the new export is processed and the old safety
// copy kept as PYXLET.OLD. A kill while the run was changing the reply leaves
// no telling: then the old export is processed again and the new one kept,
// byte for byte, as PYXLET.SAV. Either way nothing is lost.
TEST(RunKilled, ANewExportAfterTheKillIsProcessedOrKeptAside) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's own interceptors come before the preloaded shim";
  const std::string expectedNew = cleanResult(kNewExport);
  const std::string expectedOld = cleanResult(kExport);
  int processedNew = 0, keptOld = 0, keptNew = 0;
  for (long killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at file call " + std::to_string(killAt));
    RunFixture f;
    const Outcome first = killedRun(f, killAt);
    if (!first.killed) break;
    const bool copyLeft = exists(f.at("PYXLET.ORG"));
    // The mail reader writes its next export over the file, as it does.
    writeFile(f.at("QV.MSG"), kNewExport);
    const Outcome next = runProcess(f, kBoxKeys, 0);
    EXPECT_EQ(next.exitCode, 0);
    const std::string reply = readFile(f.at("QV.MSG"));
    if (reply == expectedNew) {
      ++processedNew;
      if (copyLeft) {
        ++keptOld;
        EXPECT_EQ(readFile(f.at("PYXLET.OLD")), kExport);
      }
    } else {
      EXPECT_EQ(reply, expectedOld);
      EXPECT_TRUE(copyLeft);
      EXPECT_EQ(readFile(f.at("PYXLET.SAV")), kNewExport);
      ++keptNew;
    }
    for (const char* gone : {"PYXLET.ORG", "QUORV.BAK", "PYXLET.RUN"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
  }
  EXPECT_GE(keptOld, 5) << "kills between the reply's changes, the safety copy standing";
  EXPECT_GE(processedNew, keptOld);
  EXPECT_GE(keptNew, 1) << "kills while the reply was changing";
}

}  // namespace
}  // namespace pyxlet
