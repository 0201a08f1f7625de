// Run-time errors of a reply run: the known-error box, the fault report,
// and failures injected at every write, fsync, close and rename of the
// reply's rewrite. Whatever fails, the reply is either processed or
// byte-identical to the export, and no temporary file is left.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/runtime_error.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/error_trap.hpp"
#include "run_test_support.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::kAnswerPrompt;
using run_testing::kReply;
using run_testing::readFile;
using run_testing::RunFixture;

using platform::test::FaultyOps;

// The call to fail moves up by one each round, in a fresh fixture, until a run makes fewer calls
// than failAt. The number of calls is thus never written down: if a run made 6, rounds 1 to 6
// would each fail one and round 7 would run through and leave the loop.
TEST(RunFaults, EveryFailedCallOfTheRewriteLeavesTheExportOrTheProcessedReply) {
  int injected = 0;
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    RunFixture f;
    FaultyOps inj(failAt);
    f.fileOps = inj.ops();
    f.ini(f.script("edit.sh", "echo edited >> \"$1\""));
    f.reply();
    const int code = f.run({"QV.MSG"}, kAnswerPrompt + "xx");
    EXPECT_TRUE(f.tempFiles().empty());
    // Dot files are looked for in the mail directory itself, besides the fixture's own check for
    // temporary files, so a leftover under a hidden name is caught too.
    const std::vector<std::string> hidden = [&] {
      std::vector<std::string> out;
      for (const auto& e : std::filesystem::directory_iterator(f.cwd()))
        if (e.path().filename().string().front() == '.') out.push_back(e.path().filename().string());
      return out;
    }();
    // The message is built only when the expectation fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(hidden.empty()) << hidden.front();
    EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
    EXPECT_FALSE(exists(f.at("QUORV.BAK")));
    if (inj.calls() < failAt) {  // nothing failed: the run is complete
      EXPECT_EQ(code, 0);
      EXPECT_NE(readFile(f.at("QV.MSG")), kReply);
      break;
    }
    ++injected;
    EXPECT_EQ(code, 1);
    // The editor offered after the error has appended a line by now, so this holds only if the
    // cancel really puts the export back.
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    EXPECT_TRUE(f.shown("Sorry, an error occurred:"));
    EXPECT_TRUE(f.shown("Disk full"));
    // The editor is still offered, then the run is cancelled: the edit is kept aside.
    ASSERT_EQ(f.commands.size(), 1u);
    EXPECT_TRUE(exists(f.at("PYXLET.SAV")));
  }
  // Guards the loop itself: were the injected operations not used by the run, the first round
  // would end it with nothing tested.
  EXPECT_GE(injected, 4) << "write, fsync, close and rename each failed once";
}

// The conversion back to code page 437 right after the editor fails: the
// error trap offers the editor again with the reply as it stands (still in
// UTF-8, not converted twice), and the rescue copy holds what was typed.
TEST(RunFaults, FailedConversionAfterTheEditorKeepsWhatWasTyped) {
  RunFixture f;
  const std::string typed = f.at("typed");
  // The marker file makes the script type only the first time. The trap starts the same script
  // again, and a second line typed then would spoil the comparison with the rescue copy. The two
  // octal bytes are one e-acute in UTF-8, which is the single byte 82 hex in code page 437.
  f.ini(f.script("edit.sh", "[ -e " + typed + " ] || { printf '\\303\\251\\r\\n' >> \"$1\"; : > " + typed + "; }"),
        "EditorCharset=UTF-8\r\n");
  const std::string reply = "\x01MSGID: 1:2/3 abc\r\nCaf\x82 \xB0\r\n~TAGx ~TOJoe\r\n";
  f.reply(reply);
  platform::FileOps sys = platform::FileOps::system();
  bool failNextWrite = false;
  int failed = 0;
  f.fileOps = sys;
  f.fileOps.write = [&](int fd, const void* d, size_t n) -> long {
    // One write fails and the flag is cleared at once, so the later writes, those of the rescue
    // copy among them, succeed.
    if (failNextWrite) {
      failNextWrite = false;
      ++failed;
      return errno = ENOSPC, -1;
    }
    return sys.write(fd, d, n);
  };
  // Arms the failure at the first command only; at the second, the trap's editor, the size is 2
  // and the flag stays off.
  f.onCommand = [&](std::string_view) { failNextWrite = f.commands.size() == 1; };
  EXPECT_EQ(f.run({"QV.MSG"}, "xxx"), 1);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(f.shown("Disk full"));
  ASSERT_EQ(f.commands.size(), 2u) << "the editor, then the editor offered by the trap";
  EXPECT_EQ(readFile(f.at("QV.MSG")), reply);
  // The template line is gone and each high character is one byte again, the typed one included.
  // Text converted to UTF-8 twice would not come back to these bytes.
  EXPECT_EQ(readFile(f.at("PYXLET.SAV")), "\x01MSGID: 1:2/3 abc\r\nCaf\x82 \xB0\r\n\x82\r\n");
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_TRUE(f.tempFiles().empty());
}

TEST(RunFaults, KnownErrorBoxCarriesTheTrace) {
  RunFixture f;
  // EROFS in place of the default error selects another text of the table. Failing the very first
  // call puts the error in the copy stage, which is why the trace ends in CopyMessage.
  FaultyOps inj(1, EROFS);
  f.fileOps = inj.ops();
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "x"), 1);
  EXPECT_TRUE(f.shown("Write protected"));
  EXPECT_TRUE(f.shown("/Main1 640/Main2 640/Main4 640/Main5 640/CopyMessage 640"));
  EXPECT_TRUE(f.shown("Please, correct this first."));
}

TEST(ErrorTrap, KnownErrorTable) {
  const std::pair<int, const char*> rows[] = {{7, "Out of Memory"},     {53, "File not found"},
                                              {61, "Disk full"},        {70, "Write protected"},
                                              {75, "Wrong Path or File name"}, {76, "Wrong Path or File name"}};
  for (auto [n, text] : rows) EXPECT_EQ(knownErrorText(n).value_or(""), text) << n;
  // Error 5 has no text, so the next test uses it to reach the fault report.
  EXPECT_FALSE(knownErrorText(5).has_value());
  EXPECT_EQ(knownErrors().size(), 19u);
}

// Splits text at CR LF and drops the ends. A rest without an end is not returned but fails the
// expectation, as start then stops short of the size; empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    out.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return out;
}

TEST(ErrorTrap, UnknownErrorWritesTheFaultReportAndCancels) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  // The time is in hundredths of a second: 09:05:30 is 3273000. The report shows only 09:05.
  platform::FakeClock clock({2026, 3, 7, 6}, (9 * 3600 + 5 * 60 + 30) * 100);
  textui::HeadlessBackend backend(clock, "x");
  textui::Ui ui(backend);
  RunEnvironment env;
  env.programDirectory = f.prog();
  env.freeMemory = [] { return 1000LL; };
  std::vector<std::string> ran;
  env.runCommand = [&](std::string_view c) {
    ran.emplace_back(c);
    return platform::CommandResult{};
  };
  RunState state(ui, env);
  state.commandText = "QV.MSG";
  state.programDirectory = f.prog();
  textui::printAt(ui, 3, 5, "ON SCREEN\x01", {7, 0});
  // Stays -1 if the handler returns instead of throwing RunEnd, so a missing cancel fails the
  // check below.
  int code = -1;
  try {
    TraceGuard main1(state.trace, "Main1");
    // The error brings a trace of its own, with Run1 in it, while the state's trace holds only
    // Main1. The report must print the error's.
    errorHandler(state, platform::RuntimeError{5, "/Main1 1000/Run1 1000"});
  } catch (const RunEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 1);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0], "") << "no editor command yet: an interactive shell";
  const std::vector<std::string> r = lines(readFile(f.prog() + "PYXLET.ERR"));
  // The terms are the report's blocks in order, 62 lines in all; the indexes below follow from
  // them. The screen's 25 rows, for instance, start at 4 + 3 + 7 + 3 = 17.
  ASSERT_EQ(r.size(), 4u + 3 + 7 + 3 + 25 + 2 + 10 + 8);
  EXPECT_EQ(r[4], "Bingo! I found an error in Pyxlet version 4.2...");
  EXPECT_EQ(r[5], "");
  EXPECT_EQ(r[6], "/*");
  EXPECT_EQ(r[7], "Date   : 07-Mar-2026");
  EXPECT_EQ(r[8], "Time   : 09:05");
  EXPECT_EQ(r[9], "Error       : 5");
  EXPECT_EQ(r[10], "Command     : QV.MSG");
  EXPECT_EQ(r[11], "PYXLET Path : " + f.prog());
  EXPECT_EQ(r[13], "Trace       : /Main1 1000/Run1 1000");
  EXPECT_EQ(r[15], "This was my screen, when the error occurred:");
  // Column 5 leaves 4 blanks, then come 9 characters and the replaced control byte: 14, padded to
  // 80.
  EXPECT_EQ(r[17 + 2], "    ON SCREEN " + std::string(80 - 14, ' ')) << "row 3, control byte as a space";
  EXPECT_EQ(r[17 + 25 + 1], "*/");
  EXPECT_EQ(r[r.size() - 8], std::string(70, '-'));
  EXPECT_EQ(r[r.size() - 7], "Comments:");
  EXPECT_EQ(r.back(), "Sender:");
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_TRUE(backend.screenText().find("me by NETMAIL") == std::string::npos) << "the notice is gone after the key";
}

TEST(Trace, GuardsNestAndUnwind) {
  Trace t([] { return 42LL; });
  {
    TraceGuard a(t, "Main1");
    try {
      TraceGuard b(t, "ReadINI");
      EXPECT_EQ(t.text(), "/Main1 42/ReadINI 42");
      throw 1;
    } catch (int) {
    }
    // The exception must take ReadINI off again, or traces of later errors would name procedures
    // already left.
    EXPECT_EQ(t.text(), "/Main1 42");
  }
  EXPECT_EQ(t.text(), "");
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

// The reply processor's message box: line i of n at row 11 + i, from column
// 40 - width / 2 (width: the longest line, at least 21), black on light grey;
// "Press any key..." at row n + 13, column 32.
TEST(RunScreens, KnownErrorAndMissingFileBoxesStandWhereTheRulesPutThem) {
  run_testing::RunFixture f;
  FaultyOps inj(1);
  f.fileOps = inj.ops();
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "x"), 1);
  const std::string trace = "/Main1 640/Main2 640/Main4 640/Main5 640/CopyMessage 640";
  // The trace is the longest line with 56 characters, so the box starts at column 40 - 28 = 12.
  // Its four lines fill rows 12 to 15 and the key prompt stands at 4 + 13 = 17.
  const int col = 40 - static_cast<int>(trace.size()) / 2;
  const textui::Frame* box = f.frameWith(12, col, "Sorry, an error occurred:");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->textAt(13, col, 9), "Disk full");
  EXPECT_EQ(box->textAt(14, col, static_cast<int>(trace.size())), trace);
  EXPECT_EQ(box->textAt(15, col, 27), "Please, correct this first.");
  EXPECT_EQ(box->textAt(17, 32, 16), "Press any key...");
  EXPECT_EQ(box->attrAt(12, col), 0x70);
  EXPECT_EQ(box->attrAt(17, 32), 0x70);

  run_testing::RunFixture g;
  g.ini(g.script("edit.sh", "exit 0"));
  EXPECT_EQ(g.run({"NOSUCH.TXT"}, "x"), 0);
  const std::string text = "File NOSUCH.TXT not found!";
  // One line of 26 characters: column 40 - 13 = 27, and the prompt at row 1 + 13 = 14.
  const textui::Frame* missing = g.frameWith(12, 40 - static_cast<int>(text.size()) / 2, text);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->textAt(14, 32, 16), "Press any key...");
}

}  // namespace
}  // namespace pyxlet
