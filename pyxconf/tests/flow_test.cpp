// The configurator's flow, driven by scripted keys: the pages, the two
// "Where is" questions, the backups, the quit procedure and the closing page.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "conf_harness.hpp"
#include "platform/atomic_file.hpp"
#include "platform/text.hpp"
#include "pyxconf/backups.hpp"
#include "pyxconf/cancel_script.hpp"
#include "pyxconf/pages.hpp"
#include "pyxconf/quit.hpp"
#include "pyxconf/run.hpp"
#include "pyxconf/state.hpp"
#include "textui/golden.hpp"

namespace pyxconf {
namespace {

using testing::Headless;
using testing::ScratchDir;

// A QV.CFG that the patcher changes without asking anything.
const std::string kQvCfg =
    "Name Joe\r\nEditor vi\r\nMsgStart ~TAGPALS ~TO@TO ~F@F ~L@L ~S@SUBJECT Hi\r\n"
    "ShiftF9 pyxlet /SORT\r\nShiftF10 pyxlet /HELP\r\nShiftF11 pyxlet /STEAL\r\nShiftF12 pyxlet /LOG\r\n";

// Start directory "start/" with pyxlet in it, QV.CFG in "Quorvel/" beside it.
struct Install {
  Install() {
    scratch.put("start/pyxlet", "#!/bin/sh\n");
    scratch.put("Quorvel/QV.CFG", kQvCfg);
  }
  // An empty function is enough for the tests that stop with Esc before the questions begin. The
  // others pass a lambda that stands in for the questions and writes PYXLET.INI, calls quitConfig,
  // or does both.
  RunOptions options(std::function<void(ConfState&)> questions = {}) const {
    return {scratch.file("start/"), "", std::move(questions)};
  }
  // directory_iterator promises no order, so the names are sorted before they are compared. The
  // sort is by byte value, which puts upper case first: "PYXLET.INI" comes before "pyxlet" and
  // "QV.CFG" before "c".
  std::vector<std::string> names(std::string_view dir) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(scratch.file(dir)))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  ScratchDir scratch;
};

// Keys up to the first question: both welcome pages, both defaults taken.
constexpr const char* kToQuestions = "xx<Enter><Enter>";
// The closing key of the QV.CFG reading (waiting keys are dropped before it).
constexpr const char* kAfterReading = "<wait:10>x";

// The search runs on after a hit, so the last matching frame is returned, or nullptr when no row
// holds the text. A text spread over two rows is not found.
const textui::Frame* frameShowing(const textui::HeadlessBackend& term, std::string_view text) {
  const textui::Frame* found = nullptr;
  for (const textui::Frame& f : term.frames())
    for (const std::string& row : f.text)
      if (row.find(text) != std::string::npos) found = &f;
  return found;
}

// ASSERT_TRUE needs a function returning void, and its failure leaves just this helper: the lambda
// that called it runs on.
void writeIni(ConfState& state, std::string_view content) {
  platform::AtomicWriter out(state.iniPath);
  ASSERT_TRUE(out.write(content) && out.commit());
}

TEST(FlowPages, WelcomePagesMatchTheirGoldenFrames) {
  // The first script leaves at page one; the second turns to page two with "x" and leaves there.
  // Page one shows the same Esc line, so the second case relies on frameShowing taking the last
  // match.
  for (const char* name : {"welcome_page1", "welcome_page2"}) {
    Install in;
    Headless h(std::string(name) == "welcome_page1" ? "<Esc>" : "x<Esc>");
    EXPECT_EQ(run(h.term, {}, in.options()), 0);
    const textui::Frame* f = frameShowing(h.term, "Press [Esc] to stop");
    ASSERT_NE(f, nullptr) << name;
    expectGolden(*f, name);
  }
}

TEST(FlowPages, ClosingPageMatchesItsGoldenFrame) {
  Headless h("x");
  textui::Ui ui(h.term);
  textui::colour(ui, true);
  ConfState state(ui);
  showPage(state, closingPage());
  expectGolden(h.term.lastFrame(), "closing_page");
}

TEST(FlowPages, BlindModeDrawsNoFrame) {
  Install in;
  Headless h("<Esc>");
  EXPECT_EQ(run(h.term, {"BLIND"}, in.options()), 0);
  const textui::Frame* f = frameShowing(h.term, "Welcome to the Pyxlet Configuration Program");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->textAt(3, 1, 80), std::string(80, ' '));
  EXPECT_EQ(f->textAt(2, 23, 34), " Pyxlet Configuration Program 4.2 ");
  EXPECT_EQ(f->attrAt(1, 1), 0x07);
}

TEST(FlowWhereIs, ADirectoryAnswerGetsTheFileName) {
  Install in;
  in.scratch.put("start/Other/qv.cfg", kQvCfg);
  std::string seen;
  const std::string answer = in.scratch.file("start/other");
  // The two "x" pass the welcome pages, the typed directory replaces the preset path and the
  // second <Enter> takes the default for pyxlet. After the reading, "y" confirms the quit and "z"
  // is the key after its boxes.
  Headless h("xx" + answer + "<Enter><Enter>" + kAfterReading + "yz");
  EXPECT_EQ(run(h.term, {}, in.options([&](ConfState& s) {
              seen = s.qvCfgPath;
              quitConfig(s);
            })),
            1);
  EXPECT_EQ(seen, in.scratch.file("start/Other/qv.cfg"));  // the real spelling
  EXPECT_TRUE(h.term.scriptDone());
}

TEST(FlowWhereIs, AMissingFileIsRefusedAndAskedAgain) {
  Install in;
  // The Esc is meant for the question when it is put again. Leaving there returns 0, whereas a
  // quit through quitConfig returns 1.
  Headless h("xx/nowhere<Enter><wait:3500><Esc>");
  EXPECT_EQ(run(h.term, {}, in.options()), 0);
  EXPECT_NE(frameShowing(h.term, "/NOWHERE/QV.CFG not found..."), nullptr);
  EXPECT_TRUE(h.term.scriptDone());
  EXPECT_EQ(in.names("Quorvel"), std::vector<std::string>{"QV.CFG"});  // nothing changed
}

// F1 then Esc in the box leaves the answer empty, not the default: the empty
// answer opens the box once more, and nothing chosen there ends the run.
TEST(FlowWhereIs, NothingChosenAfterF1IsAnEmptyAnswer) {
  Install in;
  Headless h("xx<F1><Esc><Esc>");
  EXPECT_EQ(run(h.term, {}, in.options()), 0);
  EXPECT_TRUE(h.term.scriptDone());
  EXPECT_EQ(frameShowing(h.term, "Where is pyxlet ?"), nullptr);
  EXPECT_EQ(in.names("Quorvel"), std::vector<std::string>{"QV.CFG"});  // nothing changed
}

// A file chosen in the box that the empty answer opens is the answer.
TEST(FlowWhereIs, TheSecondBoxGivesTheAnswer) {
  Install in;
  in.scratch.put("start/qv.cfg", kQvCfg);
  std::string seen;
  // F1, Esc: empty; the box opens on the start directory, where qv.cfg is
  // the last file (after pyxlet); Enter takes it. Then the pyxlet default.
  Headless h(std::string("xx<F1><Esc><End><Enter><Enter>") + kAfterReading + "yz");
  EXPECT_EQ(run(h.term, {}, in.options([&](ConfState& s) {
              seen = s.qvCfgPath;
              quitConfig(s);
            })),
            1);
  EXPECT_EQ(seen, in.scratch.file("start/qv.cfg"));
  EXPECT_TRUE(h.term.scriptDone());
}

// pyxlet's path goes unquoted into the Editor line and the Shift keys of
// QV.CFG, where the mail reader splits commands at blanks: a path with a
// blank, a double quote or a control character is refused and asked again.
TEST(FlowWhereIs, APyxletPathThatCannotStandInACommandIsRefused) {
  for (const char* dir : {"My Prog", "say\"hi\"", "tab\there", "esc\x1b"}) {
    SCOPED_TRACE(dir);
    Install in;
    const std::string unsafe = std::string(dir) + "/";
    in.scratch.put(unsafe + "pyxlet", "#!/bin/sh\n");
    // The start directory is the unsafe one, so its pyxlet is the default.
    RunOptions options = in.options([&](ConfState&) {});
    options.startDir = in.scratch.file(unsafe);
    std::string seen;
    options.questionnaire = [&](ConfState& s) {
      seen = s.pyxletPath;
      quitConfig(s);
    };
    // QV.CFG's default; pyxlet's default refused (a key ends the message);
    // then the one in start/.
    Headless h("xx<Enter><Enter>k" + in.scratch.file("start") + "<Enter>" + kAfterReading + "yz");
    EXPECT_EQ(run(h.term, {}, options), 1);
    EXPECT_EQ(seen, in.scratch.file("start/pyxlet"));
    EXPECT_TRUE(h.term.scriptDone());
    const textui::Frame* f =
        frameShowing(h.term, "The path of pyxlet must not hold a blank, a double quote");
    ASSERT_NE(f, nullptr);
    EXPECT_NE(frameShowing(h.term, "or a control character: QV.CFG starts it unquoted."), nullptr);
  }
}

TEST(FlowWhereIs, DefaultsComeFromTheStartDirectoryAndItsParent) {
  Install in;
  Headless h("xx<Esc>");
  run(h.term, {}, in.options());
  const textui::Frame* f = frameShowing(h.term, "Where is QV.CFG ?");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->textAt(4, 5, 17), "Where is QV.CFG ?");
  // The field is an upper-case one; the name is found without regard to case.
  const std::string preset = platform::upperAscii(in.scratch.file("Quorvel/QV.CFG"));
  EXPECT_EQ(f->textAt(4, 27, static_cast<int>(preset.size())), preset);
  EXPECT_EQ(f->textAt(15, 33, 14), "[F1]-Directory");
}

TEST(FlowBackups, TheFirstFreeNumberIsTaken) {
  struct Row {
    const char* name;
    std::vector<const char*> present;
    const char* expected;
  };
  // A hole in the numbers is filled before the row is extended: with 000 and 002 present, 001 is
  // taken. Names are compared without regard to case, so cfg-bak.000 blocks CFG-BAK.000 even where
  // the file system could hold both.
  const Row rows[] = {
      {"none", {}, "CFG-BAK.000"},
      {"two in a row", {"CFG-BAK.000", "CFG-BAK.001"}, "CFG-BAK.002"},
      {"a gap", {"CFG-BAK.000", "CFG-BAK.002"}, "CFG-BAK.001"},
      {"another case counts", {"cfg-bak.000"}, "CFG-BAK.001"},
      {"other prefixes do not", {"INI-BAK.000"}, "CFG-BAK.000"},
  };
  for (const Row& r : rows) {
    ScratchDir d;
    for (const char* p : r.present) d.put(p, "old");
    d.put("QV.CFG", "content");
    const BackupResult b = makeBackup(d.file("QV.CFG"), d.dir(), "CFG-BAK.");
    EXPECT_EQ(b.error, "") << r.name;
    EXPECT_EQ(b.name, d.file(r.expected)) << r.name;
    EXPECT_EQ(d.read(r.expected), "content") << r.name;
  }
}

// A private PYXLET.INI never gets a readable backup, and putting a backup
// back gives the file its own mode and time again.
TEST(FlowBackups, BackupAndRestoreKeepModeAndTime) {
  ScratchDir d;
  d.put("PYXLET.INI", "[MAIN]\r\nYourName=Joe\r\n");
  ASSERT_EQ(::chmod(d.file("PYXLET.INI").c_str(), 0600), 0);
  const timespec then[2] = {{1234567890, 0}, {1234567890, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, d.file("PYXLET.INI").c_str(), then, 0), 0);
  auto modeAndTime = [&](std::string_view name) {
    struct stat st {};
    EXPECT_EQ(::stat(d.file(name).c_str(), &st), 0) << name;
    return std::pair<unsigned, long>(st.st_mode & 07777, static_cast<long>(st.st_mtime));
  };
  const std::pair<unsigned, long> original{0600, 1234567890};

  const BackupResult b = makeBackup(d.file("PYXLET.INI"), d.dir(), "INI-BAK.");
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(modeAndTime("INI-BAK.000"), original);

  // The run writes a new file in its place (rewrites keep the mode).
  ASSERT_EQ(platform::replaceFile(d.file("PYXLET.INI"), "[MAIN]\r\npartial"), 0);
  EXPECT_EQ(restoreBackup(b.name, d.file("PYXLET.INI")), "");
  EXPECT_EQ(d.read("PYXLET.INI"), "[MAIN]\r\nYourName=Joe\r\n");
  EXPECT_EQ(modeAndTime("PYXLET.INI"), original);
  EXPECT_FALSE(d.exists("INI-BAK.000"));
}

TEST(FlowBackups, TwoCompleteRunsLeaveTwoBackups) {
  Install in;
  for (int runNo = 0; runNo < 2; ++runNo) {
    // The cancel script's box comes only on the first run.
    Headless h(std::string(kToQuestions) + kAfterReading + (runNo == 0 ? "x" : "") + "x<Esc>");
    EXPECT_EQ(run(h.term, {}, in.options([](ConfState& s) { writeIni(s, "[MAIN]\r\n[END]\r\n"); })), 0);
    EXPECT_TRUE(h.term.scriptDone()) << runNo;
  }
  EXPECT_EQ(in.names("Quorvel"), (std::vector<std::string>{"CFG-BAK.000", "CFG-BAK.001", "QV.CFG", "c"}));
  // Both runs back up QV.CFG, but the first finds no PYXLET.INI to save. The second saves the one
  // the first has written, hence a single INI-BAK.000 against two CFG-BAK files.
  EXPECT_EQ(in.names("start"), (std::vector<std::string>{"INI-BAK.000", "PYXLET.INI", "pyxlet"}));
  // The backup has to be taken before the patcher rewrites the ShiftF lines, so number 000 equals
  // the untouched text.
  EXPECT_EQ(in.scratch.read("Quorvel/CFG-BAK.000"), kQvCfg);
}

// Once QV.CFG and pyxlet are found, what killed rewrites left beside them goes
// when it is over a minute old; a fresh temporary stays.
TEST(FlowWhereIs, TemporariesOfKilledRewritesBesideTheFilesAreSwept) {
  Install in;
  const pid_t child = ::fork();
  // _exit ends the child without running the test program's exit handlers or flushing its copied
  // stream buffers. Once waitpid has reaped it, its number belongs to no running process, so the
  // names below look like those of a killed writer.
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string oldCfg = "Quorvel/.QV.CFG." + dead + "-0.tmp";
  const std::string oldIni = "start/.PYXLET.INI." + dead + "-1.tmp";
  const std::string fresh = "start/.PYXLET.INI." + dead + "-2.tmp";
  timespec twoMinutesAgo{};
  ::clock_gettime(CLOCK_REALTIME, &twoMinutesAgo);
  twoMinutesAgo.tv_sec -= 120;
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  for (const std::string& name : {oldCfg, oldIni, fresh}) in.scratch.put(name, "partial");
  // put() has just given the files the current time, so the two old ones are set back 120 seconds,
  // past the one-minute limit. The fresh one carries the same dead process number; its age alone
  // keeps it.
  for (const std::string& name : {oldCfg, oldIni})
    ASSERT_EQ(::utimensat(AT_FDCWD, in.scratch.file(name).c_str(), times, 0), 0);
  Headless h(std::string(kToQuestions) + kAfterReading + "xx<Esc>");
  EXPECT_EQ(run(h.term, {}, in.options([](ConfState& s) { writeIni(s, "[MAIN]\r\n[END]\r\n"); })), 0);
  EXPECT_FALSE(in.scratch.exists(oldCfg));
  EXPECT_FALSE(in.scratch.exists(oldIni));
  EXPECT_TRUE(in.scratch.exists(fresh));
}

TEST(FlowQuit, QuittingRestoresTheFilesAndLeavesNoBackup) {
  struct Row {
    const char* name;
    bool oldIni;
  };
  for (const Row r : {Row{"with an old PYXLET.INI", true}, Row{"without one", false}}) {
    Install in;
    if (r.oldIni) in.scratch.put("start/PYXLET.INI", "[MAIN]\r\nold\r\n");
    // Esc at a question: "n" goes on, the second time "y" quits; a key after the boxes.
    Headless h(std::string(kToQuestions) + kAfterReading + "nyk");
    int asked = 0;
    const int status = run(h.term, {}, in.options([&](ConfState& s) {
      // The partial file gives the quit something to undo. The first quitConfig gets "n" and
      // returns, which brings the count to 2; the second gets "y" and does not return, so the last
      // increment is not reached.
      writeIni(s, "[MAIN]\r\npartial");  // what a crash-unsafe writer would have left
      ++asked;
      quitConfig(s);
      ++asked;
      quitConfig(s);
      ++asked;
    }));
    EXPECT_EQ(status, 1) << r.name;
    EXPECT_EQ(asked, 2) << r.name;
    EXPECT_TRUE(h.term.scriptDone()) << r.name;
    EXPECT_EQ(in.scratch.read("Quorvel/QV.CFG"), kQvCfg) << r.name;
    EXPECT_EQ(in.names("Quorvel"), std::vector<std::string>{"QV.CFG"}) << r.name;
    // An earlier PYXLET.INI comes back with its old text and its backup goes; where there was
    // none, the partial file is removed.
    if (r.oldIni) {
      EXPECT_EQ(in.scratch.read("start/PYXLET.INI"), "[MAIN]\r\nold\r\n") << r.name;
      EXPECT_EQ(in.names("start"), (std::vector<std::string>{"PYXLET.INI", "pyxlet"})) << r.name;
    } else {
      EXPECT_EQ(in.names("start"), std::vector<std::string>{"pyxlet"}) << r.name;
    }
    const textui::Frame* f = frameShowing(h.term, "is restored to");
    ASSERT_NE(f, nullptr) << r.name;
    EXPECT_EQ(f->textAt(6, 19, 46), "ATTENTION! The configuration is not completed.") << r.name;
    EXPECT_EQ(f->textAt(8, 24, 33), "Pyxlet might not work properly...") << r.name;
    EXPECT_EQ(f->textAt(14, 34, 14), "is restored to") << r.name;  // 41 - 14 / 2
    // Row 20 is filled only when an old PYXLET.INI was put back; otherwise its 14 columns stay
    // blank. Row 14 is filled in both cases, as QV.CFG is restored each time.
    EXPECT_EQ(f->textAt(20, 34, 14), r.oldIni ? "is restored to" : "              ") << r.name;
  }
}

TEST(FlowCancelScript, CreatedOnceAndNeverOverwritten) {
  ScratchDir d;
  std::string error;
  EXPECT_TRUE(createCancelScript(d.dir(), error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(d.read("c"), cancelScriptText());
  struct stat st {};
  ASSERT_EQ(::stat(d.file("c").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  // Run by a shell in another directory, it leaves the semaphore there.
  ScratchDir work;
  // The shell changes to the work directory first and calls the script by its full path, so the
  // semaphore's place is shown to follow the current directory and not the script's own.
  const std::string command = "cd '" + work.dir() + "' && sh '" + d.file("c") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(work.read("PYXLET.CAN"), "THIS BATCH FILE CREATES A CANCEL SEMAPHORE FILE\n");

  ScratchDir other;
  other.put("C", "mine");
  // An existing "C" counts as the script although the case differs. The result is then false with
  // an empty error, so false alone does not mean that something failed.
  EXPECT_FALSE(createCancelScript(other.dir(), error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(other.read("C"), "mine");
}

}  // namespace
}  // namespace pyxconf
