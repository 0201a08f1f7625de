// Failures of every kind reach the one error trap: memory exhausted and
// failures of no known kind as well as the typed run-time errors, and a
// failure inside the trap itself still ends in the restored export, the
// semaphore and exit code 1.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "pyxlet/run/error_trap.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::kAnswerPrompt;
using run_testing::kReply;
using run_testing::readFile;
using run_testing::RunFixture;

// Where the editor starts after the No of the prompt (the copy stage is
// over, the finish runs under the prompt's stage), with the figure the
// fixture gives for free memory.
const std::string kEditorTrace = "/Main1 640/Main2 640/Main4 640/Shell2Editor 640/DOSShell 640";

struct Thrown {
  const char* name;
  std::function<void()> raise;
  bool known;               // the box; else the fault report
  std::string reportError;  // the report's error line
};

const Thrown kThrown[] = {
    {"memory exhausted", [] { throw std::bad_alloc(); }, true, ""},
    {"a failure of no known kind", [] { throw std::logic_error("broken invariant"); }, false, "Error       : 51"},
};

// The stand-in command runner fails where the editor would start; the trap
// explains, offers the editor again, then cancels and runs the program after.
TEST(RunTrap, EveryKindOfFailureGoesThroughTheTrapToTheCancel) {
  for (const Thrown& t : kThrown) {
    SCOPED_TRACE(t.name);
    RunFixture f;
    const std::string after = f.at("after.ran");
    f.ini(f.script("edit.sh", "exit 0"), "RunAfterPyxlet=" + f.script("after.sh", ": > " + after) + "\r\n");
    f.reply();
    f.onCommand = [&](std::string_view) {
      if (f.commands.size() == 1) t.raise();
    };
    // A key for the trap's box or notice, one for the box of the rescue copy.
    EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "xx"), 1);
    EXPECT_EQ(f.commands.size(), 3u) << "the editor, the editor offered by the trap, the program after";
    EXPECT_TRUE(f.shown("Your edited reply was kept as PYXLET.SAV"));
    EXPECT_TRUE(exists(after));
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    for (const char* gone : {"PYXLET.ORG", "QUORV.BAK"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
    const std::string report = readFile(f.prog() + "PYXLET.ERR");
    if (t.known) {
      EXPECT_TRUE(f.shown("Sorry, an error occurred:"));
      EXPECT_TRUE(f.shown("Out of Memory"));
      EXPECT_TRUE(f.shown(kEditorTrace));
      EXPECT_TRUE(report.empty()) << "a known error writes no fault report";
    } else {
      EXPECT_TRUE(f.shown("Sorry, an unexpected error occurred..."));
      EXPECT_TRUE(f.shown("Module       : " + kEditorTrace));
      EXPECT_NE(report.find("\r\n" + t.reportError + "\r\n"), std::string::npos) << report;
      EXPECT_NE(report.find("\r\nTrace       : " + kEditorTrace + "\r\n"), std::string::npos) << report;
      EXPECT_NE(report.find("\r\nCommand     : QV.MSG\r\n"), std::string::npos) << report;
    }
  }
}

// The editor offered by the trap fails as well, and so does the program
// after: the trap does not explain its own failure again but cancels; the
// cancel's own report names the program after's failure, and the run ends.
TEST(RunTrap, AFailureInsideTheTrapStillEndsInTheRestoredExport) {
  for (const Thrown& t : kThrown) {
    SCOPED_TRACE(t.name);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "RunAfterPyxlet=" + f.script("after.sh", "exit 0") + "\r\n");
    f.reply();
    f.onCommand = [&](std::string_view) { t.raise(); };
    EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "xxx"), 1);
    EXPECT_EQ(f.commands.size(), 3u);
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    for (const char* gone : {"PYXLET.ORG", "QUORV.BAK"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
    EXPECT_TRUE(f.shown(std::string("Error... ") + (t.known ? "7" : "51") + " /RunAfter 640/Shell2Editor 640/DOSShell 640"));
    EXPECT_TRUE(f.tempFiles().empty());
  }
}

// A disk with room for the reply in code page 437 but not for its UTF-8 form:
// every write of a converted piece fails. The trap explains the failure; its
// editor offer cannot convert either, says so, and hands the reply over as it
// stands; then the cancel puts the export back.
TEST(RunTrap, TheEditorOfferHandsOverTheReplyItCouldNotConvert) {
  RunFixture f;
  const std::string handed = f.at("handed");
  f.ini(f.script("edit.sh", "cp \"$1\" " + handed), "EditorCharset=UTF-8\r\n");
  const std::string reply = "~TAGx ~TOJoe\r\nCaf\x82 au lait\r\n";
  f.reply(reply);
  platform::FileOps sys = platform::FileOps::system();
  f.fileOps.write = [&](int fd, const void* data, size_t n) -> long {
    if (memmem(data, n, "\xC3\xA9", 2) != nullptr) return errno = ENOSPC, -1;  // é in UTF-8
    return sys.write(fd, data, n);
  };
  // The trap's box, the box that says why, the box of the rescue copy.
  EXPECT_EQ(f.run({"QV.MSG"}, "xxx"), 1);
  EXPECT_TRUE(f.shown("Disk full"));
  EXPECT_TRUE(f.shown("/Main1 640/Main2 640/Main7 640/Shell2Editor 640"));
  EXPECT_TRUE(f.shown("QV.MSG could not be put into UTF-8 for the editor:"));
  EXPECT_TRUE(f.shown("The editor gets it as it is, in code page 437."));
  ASSERT_EQ(f.commands.size(), 1u) << "the first editor never started; the trap's did";
  EXPECT_EQ(readFile(handed), "Caf\x82 au lait\r\n") << "the copy stage's reply, in code page 437";
  EXPECT_EQ(readFile(f.at("QV.MSG")), reply);
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  for (const char* gone : {"PYXLET.ORG", "QUORV.BAK"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
  EXPECT_TRUE(f.tempFiles().empty());
}

TEST(ErrorTrap, ALongTraceIsCutFromTheLeftAtAnElement) {
  struct Case {
    const char* name;
    std::string trace;
    size_t width;
    std::string shown;
  };
  const Case cases[] = {
      {"fits", "/Main1 1/Main2 2", 16, "/Main1 1/Main2 2"},
      {"one too long", "/Main1 1/Main2 2", 15, "../Main2 2"},
      {"the elements that fit after the dots", "/Main1 1/Main2 2/Reform1 3", 20, "../Main2 2/Reform1 3"},
      {"one short of two elements", "/Main1 1/Main2 2/Reform1 3", 19, "../Reform1 3"},
      {"the innermost element alone is too long", "/Main1 1/CopyMessage 123456", 10, "..e 123456"},
      {"empty", "", 10, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(traceForLine(c.trace, c.width), c.shown) << c.name;
}

// With the system's free memory as the figure (eleven digits), the trace of
// the editor step is 100 characters: the box's 73-character line and the
// notice's line after "Module       : " keep the innermost procedures, the
// fault report the whole trace.
TEST(RunTrap, TheBoxAndTheNoticeKeepTheInnermostProceduresOfALongTrace) {
  const std::string n = "16000000000";
  const std::string whole = "/Main1 " + n + "/Main2 " + n + "/Main4 " + n + "/Shell2Editor " + n + "/DOSShell " + n;
  ASSERT_EQ(whole.size(), 100u);
  for (const Thrown& t : kThrown) {
    SCOPED_TRACE(t.name);
    RunFixture f;
    f.freeMemoryFigure = 16000000000LL;
    f.ini(f.script("edit.sh", "exit 0"));
    f.reply();
    f.onCommand = [&](std::string_view) {
      if (f.commands.size() == 1) t.raise();
    };
    EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "xx"), 1);
    if (t.known) {
      const std::string inBox = "../Main4 " + n + "/Shell2Editor " + n + "/DOSShell " + n;
      ASSERT_EQ(inBox.size(), 66u);
      const int col = 40 - 66 / 2;  // the box is as wide as its longest line, this one
      const textui::Frame* box = f.frameWith(12, col, "Sorry, an error occurred:");
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->textAt(14, col, 66), inBox);
    } else {
      const std::string line = "Module       : ../Shell2Editor " + n + "/DOSShell " + n;
      ASSERT_EQ(line.size(), 63u);
      const textui::Frame* notice = f.frameWith(1, 1, "Sorry, an unexpected error occurred...");
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(notice->textAt(3, 1, 80), line + std::string(80 - 63, ' '));
      EXPECT_NE(readFile(f.prog() + "PYXLET.ERR").find("\r\nTrace       : " + whole + "\r\n"), std::string::npos);
    }
  }
}

// A resize while the trap's box or notice waits draws it again on the new
// rows: the box over the background pattern (blind support: its text alone
// on a cleared screen, the cursor on it), the notice on a cleared screen.
TEST(RunTrap, AResizeDrawsTheBoxAndTheNoticeAgain) {
  for (const Thrown& t : kThrown) {
    for (const bool blind : {false, true}) {
      SCOPED_TRACE(std::string(t.name) + (blind ? ", blind" : ", sighted"));
      RunFixture f;
      f.ini(f.script("edit.sh", "exit 0"), blind ? "BlindSupport=YES\r\n" : "");
      f.reply();
      f.onCommand = [&](std::string_view) {
        if (f.commands.size() == 1) t.raise();
      };
      EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "<resize:40>xx"), 1);
      const std::string first = t.known ? "Sorry, an error occurred:" : "Sorry, an unexpected error occurred...";
      const textui::Frame* grown = nullptr;
      for (const textui::Frame& frame : f.fullFrames)
        if (!grown && frame.rows() == 40 && frame.dump().find(first) != std::string::npos) grown = &frame;
      ASSERT_NE(grown, nullptr);
      if (!t.known) {
        EXPECT_EQ(grown->textAt(1, 1, 38), first);
        EXPECT_EQ(grown->textAt(40, 1, 80), std::string(80, ' '));
      } else if (blind) {
        EXPECT_EQ(grown->textAt(40, 1, 80), std::string(80, ' '));
        EXPECT_TRUE(grown->cursor.visible);
        EXPECT_EQ(grown->cursor.row, 12);
      } else {
        EXPECT_EQ(grown->textAt(40, 1, 3), "\u253C\u253C\u253C");
      }
      EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    }
  }
}

}  // namespace
}  // namespace pyxlet
