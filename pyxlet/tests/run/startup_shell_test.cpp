// Start-up: the command line, the editor commands, the temporary file's
// name, the shell's reports, the run modes and the programs around a reply.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/programs/shell.hpp"
#include "pyxlet/run/startup.hpp"
#include "address_test_support.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::kAnswerPrompt;
using run_testing::kReply;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

TEST(ParseCmd, ReducesTheCommandText) {
  struct Row {
    const char* in;
    const char* out;
    bool steal;
  };
  const Row rows[] = {
      {"C:\\QV\\QV.MSG", "QV.MSG", false},
      {"/home/joe/qv/quorv.msg", "QUORV.MSG", false},
      {"/STEAL !MSG", "QV.MSG", true},
      {"/steal other.txt", "QV.MSG", true},
      {"QV.MSG /SORT", "QV.MSG", false},
      // A steal switch counts only as a word of its own.
      {"./stealing/notes.txt", "./STEALING/NOTES.TXT", false},
      {"/home/joe/steal.txt", "/HOME/JOE/STEAL.TXT", false},
      {"notes.txt\t/Steal", "QV.MSG", true},
      {"  /sort  ", "/SORT", false},
      {" notes.txt ", "NOTES.TXT", false},
      {"", "", false},
  };
  for (const Row& r : rows) {
    bool steal = false;
    EXPECT_EQ(reduceCommandText(r.in, steal), r.out) << r.in;
    EXPECT_EQ(steal, r.steal) << r.in;
  }
}

TEST(EditorCommand, OrderParametersBackupAndTheAuroraRule) {
  struct Row {
    const char* name;
    bool normalOrder;
    const char* param;
    bool loadOriginal;
    const char* editor;
    const char* command;
  };
  const Row rows[] = {
      {"plain", true, "", false, "vi", "vi QV.MSG"},
      {"parameters", true, " -n ", false, "vi", "vi QV.MSG -n"},
      {"with backup", true, "-n", true, "vi", "vi QV.MSG QUORV.BAK -n"},
      {"reversed", false, "", true, "vi", "vi QUORV.BAK QV.MSG"},
      {"reversed with parameters", false, "-n", true, "vi", "vi QUORV.BAK QV.MSG -n"},
      {"Aurora switch joins the file", false, "  /L", true, "A.EXE", "A.EXE QUORV.BAK QV.MSG/L"},
      {"Aurora, no switch", false, "-x", false, "C:\\AURORA\\A.EXE", "C:\\AURORA\\A.EXE QV.MSG -x"},
      {"Aurora in normal order keeps the space", true, "/L", false, "a.exe", "a.exe QV.MSG /L"},
  };
  for (const Row& r : rows) {
    Settings s;
    s.general.normalOrder = r.normalOrder;
    s.general.editorParam = r.param;
    s.general.loadOriginalMessage = r.loadOriginal;
    s.general.editor = r.editor;
    EXPECT_EQ(editorCommand(s, "QV.MSG"), r.command) << r.name;
  }
  Settings s;
  s.general.editor = "vi";
  s.programs.editor = "/usr/bin/vi";
  EXPECT_EQ(editorCommand(s, "my reply.txt"), "/usr/bin/vi 'my reply.txt'") << "found program, quoted file";
  s.general.editorForOtherFiles = "A.EXE";
  s.general.editorForOtherFilesParam = "/R";
  EXPECT_EQ(otherFileCommand(s, " notes.txt "), "A.EXE notes.txt/R");
}

TEST(Shell, AuroraTempFileAndReports) {
  for (const char* yes : {"A.EXE", "a.exe", "C:\\AURORA\\A.EXE", "/opt/aurora/a.exe"}) EXPECT_TRUE(isAurora(yes)) << yes;
  for (const char* no : {"AA.EXE", "C:\\AURORA\\A.EXE /X", "A", "A.EXE "}) EXPECT_FALSE(isAurora(no)) << no;
  EXPECT_EQ(createTempFileName("C:\\MAIL\\QV.MSG"), "C:\\MAIL\\PYXLET.TMP");
  EXPECT_EQ(createTempFileName("/mail/QV.MSG"), "/mail/PYXLET.TMP");
  EXPECT_EQ(createTempFileName("QV.MSG"), "PYXLET~~.TMP");

  using Lines = std::array<std::string_view, 3>;
  EXPECT_EQ(shellReport(3, 2), (Lines{"Could not execute program", "-> couldn't find the command interpreter", ""}));
  EXPECT_EQ(shellReport(3, 11), (Lines{"Could not execute program", "-> invalid format", ""}));
  EXPECT_EQ(shellReport(3, 99), (Lines{"Could not execute program", "", ""}));
  EXPECT_EQ(shellReport(2, 255), (Lines{"Could not save program to XMS/EMS/disk", "-> No name of program to execute",
                                        "Therefore a normal shell was executed."}));
  EXPECT_EQ(shellReport(0, 0), (Lines{"", "", ""}));
}

TEST(Shell, AnInterpreterThatCannotStartIsReportedAndTheReplyGoesOn) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  ::setenv("COMSPEC", (f.prog() + "no-such-shell").c_str(), 1);
  const int code = f.run({"QV.MSG"}, kAnswerPrompt);
  ::unsetenv("COMSPEC");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(f.shown("Could not execute program"));
  EXPECT_TRUE(f.shown("-> couldn't find the command interpreter"));
}

TEST(RunModes, OtherFileOpensInTheOtherEditor) {
  RunFixture f;
  const std::string other = f.script("other.sh", "echo seen >> \"$1\"");
  f.ini(f.script("edit.sh", "exit 0"), "EditorForOtherFiles=" + other + "\r\nEditorForOtherFilesParam=-q\r\n");
  writeFile(f.at("notes.txt"), "notes\n");
  EXPECT_EQ(f.run({"notes.txt"}), 0);
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], other + " notes.txt -q");
  EXPECT_EQ(readFile(f.at("notes.txt")), "notes\nseen\n");
  EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
  EXPECT_FALSE(exists(f.at("PYXLET.CAN")));
}

// The tool switches are words of their own, in any case; a path that only
// holds one of them ("/sorted/", "/logs/", a folder "helpdesk") is a file
// for the editor for other files. Each mode leaves a trace of its own: the
// sort puts the two records of QV.ADR in order, the help viewer shows its
// key bar, the log view the log's text, steal mode takes CURRENT.MSG over
// QV.MSG; the other editor appends "seen" to its file.
TEST(RunModes, AToolSwitchIsAWordOfItsOwn) {
  enum class Mode { OtherFile, Sort, Help, Log, Steal, Missing };
  struct Row {
    std::vector<std::string> args;
    const char* file;  // made below cwd/ for an other-file row ("" none)
    Mode mode;
  } rows[] = {
      {{"./sorted/notes.txt"}, "sorted/notes.txt", Mode::OtherFile},
      {{"./logs/notes.txt"}, "logs/notes.txt", Mode::OtherFile},
      {{"HELPDESK"}, "helpdesk/x.txt", Mode::OtherFile},  // replaced by the absolute path below
      {{"./stealing/x.txt"}, "stealing/x.txt", Mode::OtherFile},
      {{"sub/x.log"}, "sub/x.log", Mode::OtherFile},
      {{"/SORT"}, "", Mode::Sort},
      {{"/sort"}, "", Mode::Sort},
      {{"notes.txt", "/Sort"}, "", Mode::Sort},
      {{"/Help"}, "", Mode::Help},
      {{"/help", "/log"}, "", Mode::Help},
      {{"/LOG"}, "", Mode::Log},
      {{"/log"}, "", Mode::Log},
      {{"/STEAL"}, "", Mode::Steal},
      {{"/sorted"}, "", Mode::Missing},
  };
  const std::string zulu = address_testing::adrRecord("Joe Zulu", "", 1);
  const std::string baker = address_testing::adrRecord("Ann Baker", "", 2);
  for (const Row& row : rows) {
    RunFixture f;
    std::vector<std::string> args = row.args;
    if (args[0] == "HELPDESK") args[0] = f.cwd() + "helpdesk/x.txt";
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    const std::string other = f.script("other.sh", "echo seen >> \"$1\"");
    f.ini(f.script("edit.sh", "exit 0"),
          "EditorForOtherFiles=" + other + "\r\nSortOnSurname=YES\r\nLogFile=" + f.cwd() + "MAIL.LOG\r\n");
    if (*row.file) writeFile(f.at(row.file), "notes\n");
    writeFile(f.at("QV.ADR"), zulu + baker);
    writeFile(f.at("MAIL.LOG"), "the log's one entry\r\n");
    writeFile(f.at("CURRENT.MSG"), kReply);
    const int code = f.run(args, "<Esc>x");
    EXPECT_EQ(code, row.mode == Mode::OtherFile || row.mode == Mode::Missing ? 0 : 1);
    if (*row.file) {
      EXPECT_EQ(readFile(f.at(row.file)), row.mode == Mode::OtherFile ? "notes\nseen\n" : "notes\n");
    }
    EXPECT_EQ(f.commands.size(), row.mode == Mode::OtherFile ? 1u : 0u);
    EXPECT_EQ(readFile(f.at("QV.ADR")), row.mode == Mode::Sort ? baker + zulu : zulu + baker);
    EXPECT_EQ(f.shown("[P]-Print Topic"), row.mode == Mode::Help);
    EXPECT_EQ(f.shown("the log's one entry"), row.mode == Mode::Log);
    EXPECT_EQ(exists(f.at("CURRENT.MSG")), row.mode != Mode::Steal);
    EXPECT_EQ(f.shown("File /SORTED not found!"), row.mode == Mode::Missing);
  }
}

// The checks of PYXLET.INI are left out for the help switch alone: a path
// that holds "/help" still has them.
TEST(RunModes, OnlyTheHelpSwitchSkipsTheSettingsChecks) {
  for (const bool helpSwitch : {true, false}) {
    SCOPED_TRACE(helpSwitch ? "/help" : "a file below helpdesk/");
    RunFixture f;
    writeFile(f.prog() + "PYXLET.INI", "[MAIN]\r\nEditor=" + f.script("edit.sh", "exit 0") + "\r\n[END]\r\n");
    writeFile(f.at("helpdesk/x.txt"), "notes\n");
    EXPECT_EQ(f.run({helpSwitch ? "/help" : f.cwd() + "helpdesk/x.txt"}, "<Esc>x<Esc>x<Esc>"), 1);
    EXPECT_EQ(f.shown("Please, put your Fido name at"), !helpSwitch);
    EXPECT_TRUE(f.commands.empty());
  }
}

TEST(RunModes, DirectoryBoxRefusesProgramsAndAsksAgain) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  writeFile(f.prog() + "!TOOL.EXE", "MZ");  // "!" puts it first in the program directory
  EXPECT_EQ(f.run({}, "<Enter>x<Esc>"), 0);  // the first entry (!TOOL.EXE), the refusal, then Esc
  EXPECT_TRUE(f.shown(" LOADING..."));
  EXPECT_TRUE(f.shown("You tried to load:"));
  EXPECT_TRUE(f.shown("This file is not a text file..."));
  EXPECT_TRUE(f.commands.empty());
}

// A resize while the box is up paints the screen under it again on every
// row, the box on top: the background, or with blind support a clear screen.
TEST(RunModes, AResizeRepaintsTheDirectoryBoxAndTheScreenUnderIt) {
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "sighted");
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), blind ? "BlindSupport=Yes\r\n" : "");
    EXPECT_EQ(f.run({}, "<resize:30><Esc>"), 0);
    const auto resized = std::find_if(f.fullFrames.begin(), f.fullFrames.end(),
                                      [](const textui::Frame& fr) { return fr.rows() == 30; });
    ASSERT_NE(resized, f.fullFrames.end());
    EXPECT_EQ(resized->textAt(2, 21, 2), "█▀");  // the box's top left corner
    EXPECT_NE(resized->textAt(21, 21, 39).find("Quick search"), std::string::npos);  // rows 21 to 23
    const std::string under = blind ? " " : "┼";  // character 197 of the background
    for (const int row : {1, 25, 30}) {
      SCOPED_TRACE(row);
      EXPECT_EQ(resized->textAt(row, 1, 1), under);
      EXPECT_EQ(resized->textAt(row, 80, 1), under);
    }
  }
}

// Without a file name the box opens on the program directory, whatever the
// current one holds; the help file there is refused, another file opens in
// the editor for other files by its full name.
TEST(RunModes, DirectoryBoxOpensOnTheProgramDirectory) {
  RunFixture f;
  const std::string other = f.script("other.sh", "echo seen >> \"$1\"");
  f.ini(f.script("edit.sh", "exit 0"), "EditorForOtherFiles=" + other + "\r\n");
  writeFile(f.prog() + "PYXLET.HLP", "&PYX_420");
  writeFile(f.prog() + "NOTES.TXT", "notes\n");
  writeFile(f.at("HERE.TXT"), "here\n");
  EXPECT_EQ(f.run({}, "PYXLET.H<Enter>xNOTES<Enter>"), 0);
  EXPECT_TRUE(f.shown("You tried to load:"));
  EXPECT_FALSE(f.shown("HERE.TXT"));
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(readFile(f.prog() + "NOTES.TXT"), "notes\nseen\n");
  EXPECT_EQ(readFile(f.at("HERE.TXT")), "here\n");
}

TEST(RunModes, MessageFileNameSettingAndItsAbsence) {
  RunFixture f;
  const std::string editor = f.script("edit.sh", "exit 0");
  f.ini(editor, "MessageFileName=REPLY.TXT\r\n");
  f.reply();  // the command line's file is checked first
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt + "x"), 0);
  EXPECT_TRUE(f.shown("REPLY.TXT not found."));
  EXPECT_TRUE(f.commands.empty());

  f.reply(kReply, "REPLY.TXT");
  f.frames.clear();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  ASSERT_EQ(f.commands.size(), 1u);
  EXPECT_EQ(f.commands[0], editor + " REPLY.TXT");
  EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
}

TEST(RunModes, StealTakesCurrentMsgAndAlwaysCancels) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "StuffKeyboard=YES\r\n");
  f.reply("old QV.MSG\r\n");
  writeFile(f.at("CURRENT.MSG"), kReply);
  EXPECT_EQ(f.run({"/STEAL", "!MSG"}, "<Esc>"), 1);  // the tag file box left without a choice
  EXPECT_FALSE(exists(f.at("CURRENT.MSG")));
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  EXPECT_EQ(f.stuffed, "") << "steal mode clears the stuff-keyboard flag";
  EXPECT_TRUE(f.commands.empty());
}

TEST(RunModes, StealPutsTheQuotedTagLineOfCurrentMsgIntoTheChosenTagFile) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply("old QV.MSG\r\n");
  writeFile(f.at("CURRENT.MSG"), kReply);
  writeFile(f.prog() + "STOLEN.TAG", "First saying\r\n");
  // The box on *.TAG in the program directory: S finds STOLEN.TAG; the
  // manager opens with the steal dialog on the quoted tag line; y adds it,
  // a key ends the notice, Escape leaves the manager.
  EXPECT_EQ(f.run({"/STEAL"}, "S<Enter><Enter>yx<Esc>"), 1);
  EXPECT_EQ(readFile(f.prog() + "STOLEN.TAG"), "First saying\r\nQuoted tag line here\r\n");
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
  EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
}

TEST(RunModes, StaleSemaphoreIsRemovedAtStart) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  writeFile(f.at("PYXLET.CAN"), "old");
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_FALSE(exists(f.at("PYXLET.CAN")));
}

// Rewrite temporaries of a killed run, in the mail directory and the program
// directory: those of a gone process changed over a minute ago are removed at
// start, a fresh one stays.
TEST(RunModes, TemporariesOfKilledRewritesAreSweptAtStart) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string oldReply = f.at(".QV.MSG." + dead + "-0.tmp");
  const std::string oldCache = f.prog() + ".PYXLET.SYS." + dead + "-1.tmp";
  const std::string freshReply = f.at(".QV.MSG." + dead + "-2.tmp");
  timespec twoMinutesAgo{};
  ::clock_gettime(CLOCK_REALTIME, &twoMinutesAgo);
  twoMinutesAgo.tv_sec -= 120;
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  for (const std::string& path : {oldReply, oldCache, freshReply}) writeFile(path, "partial");
  for (const std::string& path : {oldReply, oldCache}) ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_FALSE(exists(oldReply));
  EXPECT_FALSE(exists(oldCache));
  EXPECT_TRUE(exists(freshReply));
}

TEST(Programs, BeforeStopsAtAGapAfterSkipsGapsAndCancelledOnes) {
  RunFixture f;
  const std::string log = f.at("ran.log");
  auto prog = [&](const std::string& name) { return f.script(name + ".sh", "echo " + name + " \"$@\" >> " + log); };
  const std::string general = "RunBeforePyxlet=" + prog("b1") + " !f\r\nRunBeforePyxlet=" + prog("b2") +
                              "\r\n"
                              "RunAfterPyxlet=" + prog("a1") + "\r\nSkipIfCancelled=YES\r\n"
                              "RunAfterPyxlet=" + prog("a2") + " !F tail\r\n";
  f.ini(f.script("edit.sh", "exit 0"), "SkipIfCancelled=YES\r\n" + general);
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 0);
  EXPECT_EQ(readFile(log), "b1 QV.MSG\nb2\na1\na2 QV.MSG tail\n");

  // Cancelled from the editor: the program marked SKIPIFCANCELLED=YES does not run,
  // and the other one finds the semaphore already written.
  RunFixture g;
  const std::string glog = g.at("ran.log");
  const std::string a1 = g.script("a1.sh", "echo a1 >> " + glog);
  const std::string a2 = g.script("a2.sh", "test -f PYXLET.CAN && echo a2 saw semaphore >> " + glog);
  g.ini(g.script("edit.sh", ": > PYXLET.CAN"),
        "RunAfterPyxlet=" + a1 + "\r\nSkipIfCancelled=YES\r\nRunAfterPyxlet=" + a2 + "\r\n");
  g.reply();
  EXPECT_EQ(g.run({"QV.MSG"}, kAnswerPrompt), 1);
  EXPECT_EQ(readFile(glog), "a2 saw semaphore\n");
  EXPECT_EQ(readFile(g.at("QV.MSG")), kReply);
}

TEST(Programs, AProgramBeforeThatCancelsRestoresTheReply) {
  RunFixture f;
  f.ini(f.script("edit.sh", "echo edited >> \"$1\""), "RunBeforePyxlet=" + f.script("b.sh", ": > PYXLET.CAN") + "\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}), 1);
  EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
  EXPECT_EQ(f.commands.size(), 1u) << "the editor never ran";
}

TEST(Programs, AProgramAfterThatCancelsAtTheNormalEndGivesExitCodeOne) {
  RunFixture f;
  const std::string log = f.at("ran.log");
  f.ini(f.script("edit.sh", "exit 0"), "RunAfterPyxlet=" + f.script("a1.sh", ": > PYXLET.CAN") +
                                           "\r\nRunAfterPyxlet=" + f.script("a2.sh", "echo a2 >> " + log) + "\r\n");
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, kAnswerPrompt), 1);
  EXPECT_EQ(readFile(log), "a2\n") << "the list goes on once, with the cancelled flag set";
  EXPECT_NE(readFile(f.at("QV.MSG")), kReply) << "the finished reply stays as processed";
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

TEST(Shell, TheEditorSeesUtf8AndTheReplyComesBackInCodePage437) {
  run_testing::RunFixture f;
  const std::string seen = f.at("seen.txt");
  f.ini(f.script("edit.sh", "cp \"$1\" " + seen + "; printf '\\303\\274\\r\\n' >> \"$1\""), "EditorCharset=UTF-8\r\n");
  const std::string reply = "\x01MSGID: 1:2/3 abc\r\nCaf\x82 \xB0\r\n~TAGx ~TOJoe\r\n";
  f.reply(reply);
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  EXPECT_EQ(run_testing::readFile(seen), "\x01MSGID: 1:2/3 abc\r\nCaf\xC3\xA9 \xE2\x96\x91\r\n");
  EXPECT_EQ(run_testing::readFile(f.at("QV.MSG")), "\x01MSGID: 1:2/3 abc\r\nCaf\x82 \xB0\r\n\x81\r\n");
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

TEST(Shell, HighAsciiNoGivesTheEditorAndTakesBackPlainText) {
  run_testing::RunFixture f;
  const std::string seen = f.at("seen.txt");
  // A section without HIGHASCII= does not allow high characters.
  f.ini(f.script("edit.sh", "cp \"$1\" " + seen + "; printf '\\201ber\\r\\n' >> \"$1\""), "EditorCharset=CP437\r\n",
        "[NET]\r\nAskBefore=NO\r\n");
  f.reply("Caf\x82 \xB0\r\n~TAGnet ~TOJoe\r\n");
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  const std::string plain = transliterateHighAscii("Caf\x82 \xB0", "");
  EXPECT_EQ(run_testing::readFile(seen), plain + "\r\n");
  EXPECT_EQ(run_testing::readFile(f.at("QV.MSG")), plain + "\r\n" + transliterateHighAscii("\x81" "ber", "") + "\r\n");
  for (char c : run_testing::readFile(f.at("QV.MSG"))) EXPECT_LT(static_cast<unsigned char>(c), 128);
}

struct BadReply {
  const char* name;
  std::string bytes;
};

TEST(Shell, DamagedRepliesPassThroughWhole) {
  const BadReply cases[] = {
      {"empty", ""},
      {"CR-only lines", "one\rtwo\rthree\r"},
      {"NUL and binary bytes", std::string("a\0b\r\n\xff\xfe\x01\r\n", 10)},
      {"no final line end", "first\r\nlast"},
      {"a line of a megabyte", std::string(1 << 20, 'x') + "\r\nshort\r\n"},
      {"mixed line ends", "a\nb\r\nc\rd"},
  };
  for (const BadReply& c : cases) {
    SCOPED_TRACE(c.name);
    run_testing::RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"));
    f.reply(c.bytes);
    EXPECT_EQ(f.run({"QV.MSG"}), 0);
    EXPECT_TRUE(run_testing::readFile(f.at("QV.MSG")) == c.bytes);
    EXPECT_TRUE(f.tempFiles().empty());
  }
}

}  // namespace
}  // namespace pyxlet

namespace pyxlet {
namespace {

TEST(Pipeline, LongDatesOfTheSectionAreWrittenByTheCopyStage) {
  run_testing::RunFixture f;
  run_testing::writeFile(f.prog() + "PYXLET.DAT", "% English names\r\n");
  f.ini(f.script("edit.sh", "exit 0"), "", "[NET]\r\nAskBefore=NO\r\nLongDates=YES\r\n");
  f.reply("On 21 Jan 96 Joe wrote:\r\n~TAGnet ~TOJoe\r\n");
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  const std::string reply = run_testing::readFile(f.at("QV.MSG"));
  EXPECT_NE(reply.find("Sunday, 21 January 1996"), std::string::npos) << reply;
  EXPECT_EQ(reply.find("~TAG"), std::string::npos);
}

}  // namespace
}  // namespace pyxlet
