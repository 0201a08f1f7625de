// QV.CFG on disk: the backup read, QV.CFG written anew, the screen of the
// template list and the name question, quitting at that question.
#include "pyxconf/read_host_config.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/atomic_file.hpp"

#include "conf_harness.hpp"
#include "pyxconf/state.hpp"
#include "textui/ui.hpp"

namespace pyxconf {
namespace {

using testing::Headless;
using testing::ScratchDir;

struct Fixture {
  explicit Fixture(std::string_view script, std::string_view backup) : h(script), ui(h.term), state(ui) {
    scratch.put("QV.CFG", backup);
    scratch.put("CFG-BAK.000", backup);
    state.qvCfgPath = scratch.file("QV.CFG");
    state.qvDir = scratch.dir();
    state.cfgBackup = scratch.file("CFG-BAK.000");
    state.cfgBackupMade = true;
    state.pyxletPath = scratch.file("pyxlet");
    state.pyxletDir = scratch.dir();
    state.iniPath = scratch.file("PYXLET.INI");
    textui::colour(ui, true);
  }
  bool screenShowed(std::string_view text) const {
    for (const textui::Frame& f : h.term.frames())
      for (const std::string& row : f.text)
        if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int filesInDir() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(scratch.dir())) ++n;
    return n;
  }
  ScratchDir scratch;
  Headless h;
  textui::Ui ui;
  ConfState state;
};

TEST(ReadHostConfig, PatchesTheFileKeepingItsLineEnds) {
  // The name question, the Shift-F9 message, the warning, the closing key.
  Fixture f("dogs<Enter>x y <wait:10>z", "Editor\tvi\rMsgStart\rShiftF9 Sort s\rName Joe\r");
  readHostConfig(f.state);
  const std::string dir = f.scratch.dir();
  EXPECT_EQ(f.scratch.read("QV.CFG"), "% Editor vi\rEditor " + dir + "pyxlet @File\r" +
                                          "MsgStart    ~TAGDOGS ~TO@TO ~F@F ~L@L ~S@SUBJECT  @CRHi @F,\r" +
                                          "% ShiftF9 Sort s\rShiftF9    Sort  " + dir + "pyxlet /SORT\rName Joe\r");
  EXPECT_EQ(f.state.host.userName, "Joe");
  EXPECT_EQ(f.state.host.sections, std::vector<std::string>{"DOGS"});
  EXPECT_TRUE(f.h.term.scriptDone());
  EXPECT_TRUE(f.screenShowed("Enter a name for Template : 1"));
  EXPECT_TRUE(f.screenShowed("ShiftF10 ShiftF11 ShiftF12"));
  // The list's last row, then the closing lines.
  EXPECT_EQ(f.h.term.textAt(20, 8, 24), " Template  1      [DOGS]");
  EXPECT_EQ(f.h.term.textAt(15, 35, 17), "Reading QV.CFG...");
  EXPECT_EQ(f.h.term.textAt(22, 8, 39), "All data in your QV.CFG have been read.");
  EXPECT_EQ(f.h.term.textAt(23, 8, 53), "Press any key to start the configuration of Pyxlet...");
  EXPECT_EQ(f.filesInDir(), 2);  // QV.CFG and its backup: no temporary file left
}

TEST(ReadHostConfig, TheListScrollsWithTheLastTemplateOnItsLastRow) {
  std::string cfg;
  for (int i = 1; i <= 14; ++i) cfg += "MsgStart ~TAGT" + std::to_string(i) + " ~TO@TO ~F@F ~L@L ~S@SUBJECT\r\n";
  Fixture f("x <wait:10>z", cfg);  // the warning, the closing key
  readHostConfig(f.state);
  EXPECT_EQ(f.scratch.read("QV.CFG"), cfg);
  EXPECT_EQ(f.h.term.textAt(20, 8, 23), " Template 14      [T14]");
  EXPECT_EQ(f.h.term.textAt(9, 8, 22), " Template  3      [T3]");
}

TEST(ReadHostConfig, EscAtTheNameQuestion) {
  struct Row {
    const char* name;
    const char* script;
    int status;  // -1: the run goes on
  };
  const Row rows[] = {
      {"quit", "<Esc>yk", 1},
      {"go on", "<Esc>nname<Enter>x<wait:10>z", -1},
  };
  for (const Row& r : rows) {
    const std::string original = "Editor vi\r\nMsgStart\r\n";
    Fixture f(r.script, original);
    int status = -1;
    try {
      readHostConfig(f.state);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    EXPECT_EQ(status, r.status) << r.name;
    EXPECT_TRUE(f.h.term.scriptDone()) << r.name;
    if (r.status == 1) {
      EXPECT_EQ(f.scratch.read("QV.CFG"), original) << r.name;
      EXPECT_FALSE(f.scratch.exists("CFG-BAK.000")) << r.name;
      EXPECT_EQ(f.filesInDir(), 1) << r.name;
      EXPECT_TRUE(f.screenShowed("is restored to")) << r.name;
    } else {
      EXPECT_NE(f.scratch.read("QV.CFG").find("~TAGNAME "), std::string::npos) << r.name;
    }
  }
}

TEST(ReadHostConfig, HostileLinesAreCopiedWhole) {
  std::string huge(10 * 1024 * 1024, 'x');
  huge[5] = '\0';
  huge[huge.size() / 2] = '\0';
  const std::string cfg = huge + "\n" + std::string("Name \0Joe", 9) + "\nMsgStart Hi ~TAG\nShiftF9 pyxlet /SORT";
  Fixture f("x<Enter>y <wait:10>z", cfg);  // name for the empty label, the warning, the closing key
  readHostConfig(f.state);
  const std::string out = f.scratch.read("QV.CFG");
  EXPECT_EQ(out.substr(0, huge.size() + 1), huge + "\n");
  EXPECT_NE(out.find(std::string("\nName \0Joe\n", 11)), std::string::npos);
  EXPECT_NE(out.find("\nMsgStart Hi ~TAGX ~F@F ~L@L ~TO@TO ~S@SUBJECT @CRHello @F,@CR\n"), std::string::npos);
  EXPECT_EQ(f.state.host.sections, std::vector<std::string>{"X"});
}

TEST(ReadHostConfig, AFailedWriteLeavesQvCfgAsItWas) {
  const std::string original =
      "Editor vi\r\nShiftF9 pyxlet /SORT\r\nShiftF10 pyxlet /HELP\r\nShiftF11 pyxlet /STEAL\r\n"
      "ShiftF12 pyxlet /LOG\r\n";
  int failures = 0;
  for (int failAt = 1;; ++failAt) {
    // The message, then the key after the restore box; a clean run needs only its closing key.
    Fixture f("xx<wait:10>x", original);
    int calls = 0;
    const platform::FileOps system = platform::FileOps::system();
    auto failing = [&](auto call) {
      return [&, call](auto... args) {
        if (++calls == failAt) {
          errno = ENOSPC;
          return decltype(call(args...))(-1);
        }
        return call(args...);
      };
    };
    f.state.fileOps.write = failing(system.write);
    f.state.fileOps.fsync = failing(system.fsync);
    f.state.fileOps.close = failing(system.close);
    f.state.fileOps.rename = failing(system.rename);
    int status = 0;
    try {
      readHostConfig(f.state);
    } catch (const RunEnd& end) {
      status = end.status;
    }
    if (status == 0) break;  // the call numbered failAt is not made: every one was failed once
    ++failures;
    EXPECT_EQ(status, 1) << failAt;
    EXPECT_EQ(f.scratch.read("QV.CFG"), original) << failAt;
    EXPECT_EQ(f.filesInDir(), 1) << failAt;  // no temporary file, the backup put back and gone
    EXPECT_TRUE(f.screenShowed("Cannot write")) << failAt;
    ASSERT_LT(failAt, 50);
  }
  EXPECT_GE(failures, 4);  // at least a write, the fsync, the close and the rename
}

}  // namespace
}  // namespace pyxconf
