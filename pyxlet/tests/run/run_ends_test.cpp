// Every end of a run: exit code, what is typed for the mail reader, and the
// files left in the mail reader's directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "pyxlet/run/ends.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::kAnswerPrompt;
using run_testing::kReply;
using run_testing::readFile;
using run_testing::RunFixture;

// The reply as the copy stage leaves it: the template line is gone.
std::string processed(const std::string& reply) {
  std::string out;
  size_t start = 0;
  while (start < reply.size()) {
    size_t end = reply.find("\r\n", start);
    std::string line = reply.substr(start, end - start + 2);
    if (line.find("~TAG") == std::string::npos) out += line;
    start = end + 2;
  }
  return out;
}

TEST(RunEnds, NormalReplyIsProcessedAndEditedAndLeavesNoWorkFiles) {
  RunFixture f;
  const std::string editor = f.script("edit.sh", "printf 'My answer.\\r\\n' >> \"$1\"");
  f.ini(editor, "StuffKeyboard=YES\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_EQ(readFile(f.at("QV.MSG")), processed(kReply) + "My answer.\r\n");
  EXPECT_EQ(f.stuffed, "");
  for (const char* gone : {"PYXLET.ORG", "QUORV.BAK", "PYXLET.CAN"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
  EXPECT_TRUE(f.tempFiles().empty());
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], editor + " QV.MSG");
}

TEST(RunEnds, CancelFromInsideTheEditorRestoresTheExportAndTypesN) {
  RunFixture f;
  // The editor changes the reply, then the user cancels from its shell.
  f.ini(f.script("edit.sh", "echo changed >> \"$1\"; echo one line > PYXLET.CAN"), "StuffKeyboard=YES\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 1);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
  EXPECT_EQ(readFile(f.at("PYXLET.CAN")), cancelFileText());
  EXPECT_EQ(f.stuffed, "N");
  for (const char* gone : {"PYXLET.ORG", "QUORV.BAK", "PYXLET.SAV"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
  EXPECT_TRUE(f.tempFiles().empty());
}

// The file behind a descriptor, for recording what a call was made on.
std::string nameOf(int fd) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
}

// A reply with every kind of byte the safety copy must keep: NUL, a lone CR,
// a lone LF, high characters, and a last line without an end.
const std::string kOddReply = std::string("~TAGnet ~TOJoe\r\nA\0B\rC\xFF\xB0\n\x01kludge\r\n", 33) + "last";

TEST(RunEnds, CancelFlushesTheSafetyCopyBeforeItTakesTheReplysPlace) {
  RunFixture f;
  std::vector<std::string> calls;
  platform::FileOps sys = platform::FileOps::system();
  f.fileOps.fsync = [&](int fd) {
    calls.push_back("fsync " + nameOf(fd));
    return sys.fsync(fd);
  };
  f.fileOps.rename = [&](const char* from, const char* to) {
    calls.push_back("rename " + std::filesystem::path(from).filename().string() + " " +
                    std::filesystem::path(to).filename().string());
    return sys.rename(from, to);
  };
  f.ini(f.script("edit.sh", "echo changed >> \"$1\"; echo one line > PYXLET.CAN"));
  f.reply(kOddReply);
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 1);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kOddReply);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "fsync PYXLET.ORG");
  EXPECT_EQ(calls.back(), "rename PYXLET.ORG QV.MSG");
  for (const char* gone : {"PYXLET.ORG", "QUORV.BAK"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
  EXPECT_TRUE(f.tempFiles().empty());
}

// When the safety copy cannot be flushed it does not take the reply's place:
// the cancel's own failure is reported and both files stay.
TEST(RunEnds, CancelWhoseSafetyCopyCannotBeFlushedKeepsBoth) {
  RunFixture f;
  platform::FileOps sys = platform::FileOps::system();
  f.fileOps.fsync = [&](int fd) {
    if (nameOf(fd) == "PYXLET.ORG") return errno = EIO, -1;
    return sys.fsync(fd);
  };
  f.ini(f.script("edit.sh", "echo changed >> \"$1\"; echo one line > PYXLET.CAN"));
  f.reply(kOddReply);
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 1);
  EXPECT_EQ(readFile(f.at("PYXLET.ORG")), kOddReply);
  EXPECT_NE(readFile(f.at("QV.MSG")), kOddReply);
  EXPECT_TRUE(f.shown("Error... 57"));
}

// A safety copy that cannot be made (a directory has its name) is a run-time
// error before any stage: the trap's box, the editor, then the cancel, which
// leaves the export as it was.
TEST(RunEnds, FailedSafetyCopyIsARunTimeErrorAndTheExportStays) {
  RunFixture f;
  f.ini(f.script("edit.sh", "true"));
  f.reply(kOddReply);
  std::filesystem::create_directory(f.at("PYXLET.ORG"));
  EXPECT_EQ(f.run({"QV.MSG"}, "xx"), 1);
  EXPECT_TRUE(f.shown("Sorry, an error occurred:"));
  EXPECT_EQ(readFile(f.at("QV.MSG")), kOddReply);
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_FALSE(exists(f.at("QUORV.BAK")));
  EXPECT_TRUE(f.tempFiles().empty());
}

// A reply of 9 MB is sent on to the disk in pieces while it is written (the
// write-back started after each 4 MiB), and comes out whole.
TEST(RunEnds, ALargeReplyIsSentToTheDiskInPiecesAndWrittenWhole) {
  RunFixture f;
  int started = 0;
  platform::FileOps sys = platform::FileOps::system();
  f.fileOps.startWriteback = [&](int fd) {
    ++started;
    return sys.startWriteback ? sys.startWriteback(fd) : 0;
  };
  f.ini(f.script("edit.sh", "true"), "", "[NET]\r\nAskBefore=NO\r\nReformat=NO\r\n");
  std::string body;
  for (int i = 0; body.size() < 9u * 1000 * 1000; ++i) body += "JB> quoted line " + std::to_string(i) + " of a long reply\r\n";
  f.reply("~TAGnet ~TOJoe Bloggs~FJoe\r\n" + body);
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  EXPECT_TRUE(readFile(f.at("QV.MSG")) == body);
  EXPECT_EQ(started, 2);
  EXPECT_TRUE(f.tempFiles().empty());
}

TEST(RunEnds, CancelFileIsWordForWordTheSemaphoreText) {
  const std::string expected =
      "This is the Pyxlet semaphore file that indicates\r\n"
      "that you cancelled the reply from Pyxlet. If you\r\n"
      "use AfterMsg.BAT to invoke a spelling checker, or\r\n"
      "any other program, then you can skip the rest of\r\n"
      "the batch by placing at the top of AFTERMGS.BAT:\r\n"
      "\r\n"
      "IF EXIST PYXLET.CAN GOTO END\r\n"
      "\r\n"
      "Also add a line to AFTERMSG.BAT containing:\r\n"
      "\r\n"
      ":END\r\n"
      "\r\n";
  EXPECT_EQ(cancelFileText(), expected);
}

struct ToolCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  std::string shownText;
};

TEST(RunEnds, ToolModesEndThroughCancelAndNeverTypeN) {
  const ToolCase cases[] = {
      {"help", {"/HELP"}, "<Esc>", "Pyxlet"},
      {"log without a log file", {"/LOG"}, "x", "PYXLET.LOG not found."},
      {"sort", {"/SORT"}, "", ""},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "StuffKeyboard=YES\r\nLogFile=PYXLET.LOG\r\n");
    f.reply();
    EXPECT_EQ(f.run(c.args, c.keys), 1);
    EXPECT_EQ(f.stuffed, "");
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    if (!c.shownText.empty()) {
      EXPECT_TRUE(f.shown(c.shownText));
    }
    EXPECT_TRUE(f.commands.empty());
  }
}

TEST(RunEnds, MissingMessageFileIsTheEarlyEnd) {
  for (bool stuff : {false, true}) {
    SCOPED_TRACE(stuff);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), stuff ? "StuffKeyboard=YES\r\n" : "");
    run_testing::writeFile(f.at("PYXLET.ORG"), "stale");
    EXPECT_EQ(f.run({"NOSUCH.TXT"}, "x"), 0);
    EXPECT_TRUE(f.shown("File NOSUCH.TXT not found!"));
    EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
    EXPECT_FALSE(exists(f.at("PYXLET.CAN")));
    EXPECT_EQ(f.stuffed, stuff ? "N" : "");
  }
}

TEST(RunEnds, MissingSettingsShowTheNoticeAndHelpAndEndNormally) {
  RunFixture f;
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, "x<Esc>"), 0);
  EXPECT_TRUE(f.shown("Can't find PYXLET.INI file..."));
  EXPECT_FALSE(exists(f.at("PYXLET.CAN")));
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
}

TEST(RunEnds, SettingsErrorsOpenTheSettingsInTheEditorAndCancel) {
  RunFixture f;
  const std::string editor = f.script("edit.sh", "exit 0");
  f.ini(editor, "RightMargin=20\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, "xx"), 1);
  EXPECT_TRUE(f.shown("incorrect right margin."));
  EXPECT_TRUE(f.shown("Now first correct the error(s), please."));
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], editor + " " + f.prog() + "PYXLET.INI");
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
}

// With BLINDSUPPORT=YES the settings' messages are shown as every other
// message box then is: on a cleared screen (no pattern, no panel) with the
// cursor at the start of the first line, row 12, column 40 - w \ 2 for the
// longest line of w characters.
TEST(RunEnds, SettingsMessagesFollowBlindSupport) {
  struct Row {
    const char* name;
    bool missingEditor;
    std::vector<std::pair<std::string, int>> boxes;  // first line, its column
  } rows[] = {
      {"a message that goes on, then the correction notice", false,
       {{"ERROR IN PYXLET.INI: incorrect right margin.", 18},  // 44 wide
        {"Now first correct the error(s), please.", 21}}},     // 39 wide
      {"a message that ends the run", true,
       {{"ERROR IN PYXLET.INI: can't find editor program.", 17}}},  // 47 wide
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunFixture f;
    const std::string editor = row.missingEditor ? f.prog() + "no-such-editor" : f.script("edit.sh", "exit 0");
    f.ini(editor, "BlindSupport=YES\r\nRightMargin=20\r\n");
    f.reply();
    EXPECT_EQ(f.run({"QV.MSG"}, "xx<Esc>"), 1);
    for (const auto& [line, col] : row.boxes) {
      SCOPED_TRACE(line);
      const textui::Frame* frame = f.frameWith(12, col, line);
      ASSERT_NE(frame, nullptr);
      EXPECT_TRUE(frame->cursor.visible);
      EXPECT_EQ(frame->cursor.row, 12);
      EXPECT_EQ(frame->cursor.col, col);
      for (const int blankRow : {1, 10}) EXPECT_EQ(frame->textAt(blankRow, 1, 80), std::string(80, ' ')) << blankRow;
    }
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
  }
}

TEST(RunEnds, MissingEditorCancelsAfterTheHelp) {
  RunFixture f;
  f.ini(f.prog() + "no-such-editor");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, "x<Esc>"), 1);
  EXPECT_TRUE(f.shown("can't find editor program."));
  EXPECT_TRUE(f.commands.empty());
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
}

TEST(RunEnds, HangUpDuringTheEditorCancelsAndKeepsTheEditedReply) {
  RunFixture f;
  f.ini(f.script("edit.sh", "echo typed >> \"$1\""));
  f.reply();
  f.onCommand = [](std::string_view) { noteEndingSignal(); };
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 1);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_EQ(readFile(f.at("PYXLET.SAV")), processed(kReply) + "typed\n");
  EXPECT_TRUE(f.shown("PYXLET.SAV"));
}

TEST(RunEnds, SignalWhileAMessageBoxWaitsCancels) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  // A subject with ">" shows a box that waits for a key; the signal comes first.
  f.reply("~TAGx ~TOJoe~SRe: a>b\r\n");
  noteEndingSignal();
  EXPECT_EQ(f.run({"QV.MSG"}), 1);
  EXPECT_EQ(readFile(f.at("QV.MSG")), "~TAGx ~TOJoe~SRe: a>b\r\n");
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_TRUE(f.commands.empty());
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

TEST(RunEnds, AFinishedReplyIsLoggedAndAnUnwritableLogDoesNotCancelIt) {
  run_testing::RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "LogFile=" + f.at("PYXLET.LOG") + "\r\n", "[NET]\r\nLog=YES\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  const std::string log = run_testing::readFile(f.at("PYXLET.LOG"));
  EXPECT_NE(log.find("Joe Bloggs"), std::string::npos) << log;
  EXPECT_NE(log.find("Netmail trouble"), std::string::npos) << log;

  run_testing::RunFixture g;
  // The log's name is a directory: it cannot be written.
  std::filesystem::create_directories(g.at("LOGDIR"));
  g.ini(g.script("edit.sh", "echo mine >> \"$1\""), "LogFile=" + g.at("LOGDIR") + "\r\n", "[NET]\r\nLog=YES\r\n");
  g.reply();
  EXPECT_EQ(g.run({"QV.MSG"}, "x"), 0);
  EXPECT_NE(run_testing::readFile(g.at("QV.MSG")).find("mine"), std::string::npos);
  EXPECT_FALSE(run_testing::exists(g.at("PYXLET.CAN")));
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

// Wherever the run is cancelled from, the reply is the export byte for
// byte, PYXLET.CAN is there, the exit code is 1 and no work file is left.
TEST(RunEnds, CancelFromEveryReachablePoint) {
  struct Point {
    const char* name;
    std::string general;      // extra [MAIN] lines; EDIT stands for the editor script
    std::string editorBody;
    std::string keys;
    bool signalAtStart = false;
    bool signalInChild = false;
    bool failRewrite = false;
    bool noMain = false;
  };
  const Point points[] = {
      {"settings without [MAIN]", "", "exit 0", "x<Esc>", false, false, false, true},
      {"settings error, editor on PYXLET.INI", "RightMargin=5\r\n", "exit 0", "xx"},
      {"program before", "RunBeforePyxlet=BEFORE\r\n", "exit 0", ""},
      {"inside the editor", "", ": > PYXLET.CAN", "x" + kAnswerPrompt},
      {"hang-up in the editor", "", "echo typed >> \"$1\"", "x" + kAnswerPrompt, false, true},
      {"signal at a prompt", "", "exit 0", "", true},
      {"failed rewrite of the reply", "", "exit 0", "x" + kAnswerPrompt + "x", false, false, true},
      {"steal mode", "", "exit 0", "<Esc>"},  // the tag file box left without a choice
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.name);
    RunFixture f;
    std::string general = p.general;
    if (const size_t at = general.find("BEFORE"); at != std::string::npos)
      general.replace(at, 6, f.script("before.sh", ": > PYXLET.CAN"));
    const std::string editor = f.script("edit.sh", p.editorBody);
    if (p.noMain)
      run_testing::writeFile(f.prog() + "PYXLET.INI", "YourName=Fred\r\nEditor=" + editor + "\r\n[END]\r\n");
    else
      f.ini(editor, general);
    // A subject with ">" gives a box that waits: the prompt where a signal lands.
    const std::string exported = kReply + "~S a>b\r\n";
    const bool steal = std::string(p.name) == "steal mode";
    f.reply(exported, steal ? "CURRENT.MSG" : "QV.MSG");
    if (steal) f.reply(exported);
    if (p.signalAtStart) noteEndingSignal();
    if (p.signalInChild) f.onCommand = [](std::string_view) { noteEndingSignal(); };
    platform::test::FaultyOps inj(p.failRewrite ? 1 : 0);
    if (p.failRewrite) f.fileOps = inj.ops();
    std::vector<std::string> args{"QV.MSG"};
    if (steal) args = {"/STEAL"};
    EXPECT_EQ(f.run(args, p.keys + "xxx"), 1);
    EXPECT_EQ(readFile(f.at("QV.MSG")), exported);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    for (const char* gone : {"PYXLET.ORG", "QUORV.BAK"}) EXPECT_FALSE(exists(f.at(gone))) << gone;
    EXPECT_TRUE(f.tempFiles().empty());
    forgetEndingSignal();
  }
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

TEST(RunEnds, QuoteStatisticsFollowTheEditorWhenAsked) {
  run_testing::RunFixture f;
  // The editor adds two lines of text of 10 characters to the reply.
  f.ini(f.script("edit.sh", "printf 'abcdefghij\\r\\nabcdefghij\\r\\n' > \"$1\"; printf 'JB> quoted\\r\\n' >> \"$1\""),
        "ShowQuoteRatio=YES\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "x"), 0);
  EXPECT_TRUE(f.shown("Quoted lines : 1"));
  EXPECT_TRUE(f.shown("Text lines   : 2"));
  EXPECT_TRUE(f.shown("Quote ratio  : 33"));  // 10 of 30 characters
}

TEST(RunEnds, LogModeShowsTheLogOverTheWholeScreen) {
  run_testing::RunFixture f;
  run_testing::writeFile(f.at("MAIL.LOG"), "first entry\r\nsecond entry\r\n");
  f.ini(f.script("edit.sh", "exit 0"), "LogFile=MAIL.LOG\r\n");
  EXPECT_EQ(f.run({"/LOG"}, "<Esc>"), 1);
  const textui::Frame* shown = f.frameWith(1, 1, "first entry");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->textAt(2, 1, 12), "second entry");
  EXPECT_EQ(shown->attrAt(1, 1), 112);
  EXPECT_EQ(shown->attrAt(25, 80), 112);
}

}  // namespace
}  // namespace pyxlet
