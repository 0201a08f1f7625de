// The tag line manager on the headless terminal: paging by keys and by the
// legend's mouse cells, the search across pages, the choice with its length
// check, the title line and the legend under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "platform/testing/temp_dir.hpp"
#include "pyxlet/tags/tag_manager.hpp"
#include "textui/cp437.hpp"
#include "textui/frame_search.hpp"
#include "textui/golden.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

using platform::test::readFile;
using platform::test::writeFile;
using testing::attr;

std::string numbered(int from, int to, const std::string& word = "Tag line") {
  std::string s;
  for (int i = from; i <= to; ++i) s += word + " " + (i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  return s;
}

class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (dir_ / "TAGS.TAG").string();
  }

  // Runs the manager on the file's first page with the script; the session
  // stays for the frames.
  std::optional<std::string> run(const std::string& content, const std::string& script, bool exhaust = false) {
    writeFile(file_, content);
    memory_ = TagManagerMemory{};
    session_ = std::make_unique<testing::HeadlessSession>(script, blind_);
    RunEnvironment env;
    env.programDirectory = dir_.string() + "/";
    if (fileOps_) env.fileOps = *fileOps_;
    state_ = std::make_unique<RunState>(session_->ui, env);
    state_->programDirectory = env.programDirectory;
    state_->settings.sections.push_back(Section{});
    state_->settings.sections[0].signature = true;
    state_->settings.sections[0].sigFile = sigFile_;
    state_->settings.sections[0].datesFile = "/x/dates.dat";
    state_->message.quotedTag = quoted_;
    state_->message.firstName = "Joe";
    state_->settings.general.colour = colour_;
    state_->steal = steal_;
    state_->commandText = "NO-SUCH.MSG";
    state_->settings.general.editorForOtherFiles = "myedit";
    state_->settings.general.editorForOtherFilesParam = "-x";
    state_->env.runCommand = [this](std::string_view command) {
      commands_.emplace_back(command);
      if (onCommand_) onCommand_();
      return platform::CommandResult{};
    };
    for (const std::string& l : messageLines_) state_->lines.push_back(MessageLine{0, false, l});
    TagManagerStart start;
    start.tagFile = file_;
    auto first = readFirstPage(file_);
    start.page = first->entries;
    start.restStart = first->more ? first->restPosition : 1;
    if (!givenPage_.empty()) {
      start.page = givenPage_;
      start.randomPage = true;
    }
    if (exhaust) {
      EXPECT_THROW(runTagManager(*state_, start, memory_, hooks_), textui::ScriptExhausted);
      return std::nullopt;
    }
    return runTagManager(*state_, start, memory_, hooks_).tagLine;
  }
  std::string row(int r) const { return session_->term.lastFrame().textAt(r, 7, 69); }
  std::string entry(int r) const { return session_->term.lastFrame().textAt(r, 7, 11); }
  int bells() const { return session_->term.bells(); }

  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string file_;
  std::string quoted_ = "The quoted tag line";
  bool colour_ = true;
  bool blind_ = false;
  bool steal_ = false;
  std::string sigFile_ = "/x/joe.sig";
  std::vector<std::string> messageLines_;
  std::vector<std::string> commands_;
  std::function<void()> onCommand_;  // what a program started from the manager does
  std::optional<platform::FileOps> fileOps_;
  std::vector<TagEntry> givenPage_;
  std::unique_ptr<testing::HeadlessSession> session_;
  std::unique_ptr<RunState> state_;
  TagManagerMemory memory_;
  TagManagerHooks hooks_;
};

TEST_F(Manager, PagingOnTwentyFiveLines) {
  struct Row {
    const char* script;
    const char* first;  // row 8
    const char* last;   // row 17, "" for an empty row
    int bells;
  } rows[] = {
      {"T", "Tag line 01", "Tag line 10", 0},
      {"<Home>", "Tag line 11", "Tag line 20", 0},
      {"<Right>", "Tag line 11", "Tag line 20", 0},
      {"<Home><Right>", "Tag line 21", "", 0},
      {"<Home><Right><Right>", "Tag line 21", "", 1},
      {"<End>", "Tag line 16", "Tag line 25", 0},
      {"<End><Left>", "Tag line 11", "Tag line 20", 1},
      {"<click:23,40><click:23,40>", "Tag line 21", "", 0},
      {"<click:23,55>", "Tag line 16", "Tag line 25", 0},
      {"<Home><click:21,25>", "Tag line 01", "Tag line 10", 0},
  };
  for (const Row& r : rows) {
    run(numbered(1, 25), r.script, true);
    EXPECT_EQ(entry(8), r.first) << r.script;
    EXPECT_EQ(entry(17), std::string(r.last).empty() ? std::string(11, ' ') : r.last) << r.script;
    EXPECT_EQ(bells(), r.bells) << r.script;
  }
}

TEST_F(Manager, TenLinesOrFewerShowTheWholeFile) {
  for (const char* script : {"<Home>", "<End>", "<Left>", "T", "<Right>"}) {
    run(numbered(1, 7), script, true);
    EXPECT_EQ(entry(8), "Tag line 01") << script;
    EXPECT_EQ(entry(14), "Tag line 07") << script;
  }
  run(numbered(1, 7), "<Right><Right>", true);
  EXPECT_EQ(bells(), 1);
}

TEST_F(Manager, PositionBarAfterHomeOnTwentyFiveLines) {
  run(numbered(1, 25), "<Home>", true);
  // Lines of 13 bytes: the rest is 195 bytes, one cell per 4; the page ends
  // 130 bytes into it: 32 cells of half blocks, then full blocks.
  const auto& f = session_->term.lastFrame();
  EXPECT_EQ(f.textAt(6, 14, 1), " ");
  EXPECT_EQ(f.textAt(6, 15, 32), std::string(32 * 3 / 3, ' ').empty() ? "" : f.textAt(6, 15, 32));
  std::string halves;
  for (int i = 0; i < 32; ++i) halves += "\u258C";
  std::string fulls;
  for (int i = 0; i < 18; ++i) fulls += "\u2588";
  EXPECT_EQ(f.textAt(6, 15, 32), halves);
  EXPECT_EQ(f.textAt(6, 47, 18), fulls);
  EXPECT_EQ(f.attrAt(6, 20), attr(15, 7));
}

TEST_F(Manager, FindGoesOnOnTheNextPressAndStartsOverAfterAnotherKey) {
  std::string content;
  for (int i = 1; i <= 30; ++i) content += (i % 2 ? "I love line " : "Other line ") + std::to_string(i) + "\r\n";
  run(content, "fLOVE<Enter>", true);
  EXPECT_EQ(row(8).substr(0, 13), "I love line 1");
  EXPECT_EQ(row(17).substr(0, 14), "I love line 19");
  EXPECT_EQ(session_->term.lastFrame().textAt(20, 29, 4), "more");
  run(content, "fLOVE<Enter>f<Enter>", true);
  EXPECT_EQ(row(8).substr(0, 14), "I love line 21");
  EXPECT_EQ(row(12).substr(0, 14), "I love line 29");
  EXPECT_EQ(session_->term.lastFrame().textAt(20, 29, 4), "    ");
  run(content, "fLOVE<Enter><Down>fLOVE<Enter>", true);
  EXPECT_EQ(row(8).substr(0, 13), "I love line 1");
  run(content, "fNOWHERE<Enter>", true);
  EXPECT_EQ(row(8).substr(0, 35), "BEEP - No (more) Tag Lines found...");
}

TEST_F(Manager, EnterChoosesTheHighlightedLineAndChecksItsLength) {
  EXPECT_EQ(run(numbered(1, 5), "<Down><Down><Enter>"), "Tag line 03");
  EXPECT_EQ(run(numbered(1, 5), "<Up><Enter>"), "Tag line 05");
  EXPECT_EQ(run(numbered(1, 5), "<click:10,20><click:10,20>"), "Tag line 03");
  const std::string longLine(80, 'x');
  EXPECT_EQ(run(longLine + "\r\n", "<Enter>k<Esc>"), std::nullopt);
  EXPECT_TRUE(textui::everShowed(session_->term, "This line is longer than 79 characters."));
  const std::string split = std::string(39, 'x') + "/N" + std::string(39, 'y');
  EXPECT_EQ(run(split + "\r\n", "<Enter>"), split);
}

TEST_F(Manager, EnterOnAMessageEntryIsRefused) {
  EXPECT_EQ(run(numbered(1, 5), "fNOWHERE<Enter><Enter><Esc>"), std::nullopt);
  EXPECT_GE(bells(), 1);
}

TEST_F(Manager, TitleLineAndLegend) {
  run(numbered(1, 5), "", true);
  const auto& f = session_->term.lastFrame();
  const std::string title = "\u2502 Pyxlet 4.2 \u2502 TAGS.TAG \u2502 JOE.SIG \u2502 DATES.DAT \u2502";
  // 47 characters: from column 41 - 23 = 18.
  EXPECT_EQ(f.textAt(1, 18, 47), title);
  EXPECT_EQ(f.attrAt(1, 18), attr(15, 4));
  EXPECT_EQ(f.attrAt(1, 64), attr(15, 4));
  EXPECT_EQ(f.textAt(3, 7, 19), "The quoted tag line");
  EXPECT_EQ(f.textAt(20, 7, 64), " [F1]-Help     F-Find        L-Load        Ins-Add       S-Steal");
  EXPECT_EQ(f.textAt(23, 8, 64).substr(0, 10), "Home-First");
  for (int col : {8, 11, 24, 38, 50, 52, 66}) EXPECT_EQ(f.attrAt(20, col), attr(15, 7)) << "col " << col;
  for (int col : {23, 37, 49, 65}) EXPECT_EQ(f.attrAt(20, col), attr(0, 7)) << "col " << col;
  EXPECT_EQ(f.attrAt(22, 29), attr(15, 7));
  EXPECT_EQ(f.attrAt(22, 68), attr(15, 7));
  EXPECT_EQ(f.attrAt(8, 6), attr(0, 11));
  EXPECT_EQ(f.attrAt(9, 6), attr(0, 7));
}

TEST_F(Manager, WithoutQuotedTagLineTheTitleMovesToRow3AndTheLegendSaysShow) {
  quoted_.clear();
  state_.reset();
  run(numbered(1, 5), "", true);
  const auto& f = session_->term.lastFrame();
  EXPECT_EQ(f.textAt(3, 18, 12), "\u2502 Pyxlet 4.2");
  EXPECT_EQ(f.attrAt(3, 18), attr(0, 7));
  EXPECT_EQ(f.textAt(20, 64, 7), "S-Show ");
  EXPECT_EQ(f.attrAt(20, 66), attr(15, 7));
}

TEST_F(Manager, TheCellUnderThePointerLights) {
  run(numbered(1, 5), "<move:21,40>", true);
  const auto& f = session_->term.lastFrame();
  for (int col : {34, 40, 47}) EXPECT_EQ(f.attrAt(21, col), attr(15, 4)) << "col " << col;
  EXPECT_EQ(f.attrAt(21, 33), attr(0, 7));
  EXPECT_EQ(f.attrAt(21, 48), attr(0, 7));
}

TEST_F(Manager, DeleteAndMoveUpThroughTheKeys) {
  run(numbered(1, 5), "<Down><Del>y<Esc>");
  EXPECT_EQ(readFile(file_), numbered(1, 1) + numbered(3, 5));
  run(numbered(1, 5), "<Down><Down>uy<Esc>");
  EXPECT_EQ(readFile(file_), numbered(3, 3) + numbered(1, 2) + numbered(4, 5));
  run(numbered(1, 5), "<Down><Del>n<Esc>");
  EXPECT_EQ(readFile(file_), numbered(1, 5));
}

TEST_F(Manager, AddShowsTheNewLineOfASmallFileAtOnceAndRefusesADuplicate) {
  run(numbered(1, 3), "<Ins>Brand new<Enter>", true);
  EXPECT_EQ(readFile(file_), numbered(1, 3) + "Brand new\r\n");
  EXPECT_EQ(entry(11), "Brand new  ");
  run(numbered(1, 3), "<Ins>TAG LINE-02!<Enter>x<Esc>");
  EXPECT_EQ(readFile(file_), numbered(1, 3));
}

std::string repeated(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

// Ins: until the first key row 3 is a field of "▒" in the highlight colours
// behind the arrow; after the add row 6 is the frame again (the duplicate
// check's bar is gone); a refused duplicate empties the quoted tag line, so
// the title moves to row 3 and row 1 is the frame's top once more.
TEST_F(Manager, AddShowsItsFieldAndLeavesTheFrameAsItWas) {
  const std::string frameTop = repeated("\u2584", 76);
  run(numbered(1, 3), "<Ins>Brand new<Enter>x", true);
  EXPECT_TRUE(textui::anyFrameWhere(session_->term, [&](const textui::Frame& f) {
    return f.textAt(3, 6, 70) == "\u2192" + repeated("\u2592", 69) && f.attrAt(3, 7) == attr(0, 11) &&
           f.attrAt(3, 75) == attr(0, 11);
  })) << "no frame shows the field before typing";
  EXPECT_EQ(session_->term.lastFrame().textAt(6, 14, 52), repeated("\u2584", 52));

  run(numbered(1, 3), "<Ins>TAG LINE-02!<Enter>x", true);
  const auto& f = session_->term.lastFrame();
  EXPECT_EQ(readFile(file_), numbered(1, 3));
  EXPECT_EQ(f.textAt(1, 3, 76), frameTop);
  EXPECT_EQ(f.textAt(3, 18, 12), "\u2502 Pyxlet 4.2");
  EXPECT_EQ(f.attrAt(3, 18), attr(0, 7));
  EXPECT_EQ(f.textAt(6, 14, 52), repeated("\u2584", 52));
}

TEST_F(Manager, EditSavesTheFileTextWithItsMacrosAtTheEnd) {
  run("Hello @F\r\n" + numbered(1, 2), "e<End>!<Enter>y<Esc>");
  EXPECT_EQ(readFile(file_), numbered(1, 2) + "Hello @F!\r\n");
}

// The page shows the addressee's first name for @F; the edit field gets
// the line as the file holds it, so the macro stays a macro.
TEST_F(Manager, EditWorksOnTheStoredTextNotTheShownOne) {
  run("Hello @F\r\n" + numbered(1, 2), "e", true);
  const auto& f = session_->term.lastFrame();
  EXPECT_EQ(f.textAt(8, 7, 9), "Hello Joe");
  EXPECT_EQ(f.textAt(3, 7, 9), "Hello @F ");
}

// Lines of different lengths: a command that used the positions the page
// had before an edit moved the lines would cut them at the wrong bytes.
const std::string kFiveLines =
    "Line one\r\nLine two is longer\r\nLine three\r\nLine four\r\nLine five is the longest\r\n";

// After the edit the second line stands at the end and the page is read
// again: [one, three, four, five, two!]; the third entry is "Line four".
TEST_F(Manager, DeleteAfterAnEditTakesTheLineShownNotTheBytesWhereItWas) {
  run(kFiveLines, "<Down>e<End>!<Enter>y<PgUp><Down><Down><Del>y<Esc>");
  EXPECT_EQ(readFile(file_), "Line one\r\nLine three\r\nLine five is the longest\r\nLine two is longer!\r\n");
}

// A file changed behind the manager's back (here by the shell of F4): no
// command works on bytes the page no longer describes; the user is told, and
// the page shows the file as it is now.
TEST_F(Manager, CommandsRefuseALineNoLongerWhereThePageHasIt) {
  const std::string changed = "A new first line\r\n" + kFiveLines;
  for (const char* command : {"<Del>y", "e", "uy"}) {
    onCommand_ = [&] { writeFile(file_, changed); };
    run(kFiveLines, std::string("<F4><Down>") + command + "x", true);
    EXPECT_EQ(readFile(file_), changed) << command;
    EXPECT_TRUE(textui::everShowed(session_->term, "This Tag Line is no longer where it was in the file.")) << command;
    EXPECT_EQ(entry(8), "A new first") << command;
  }
}

TEST_F(Manager, SignatureChoiceOutcomes) {
  writeFile((dir_ / "JOE.SIG").string(), "Joe\r\n");
  sigFile_ = (dir_ / "JOE.SIG").string();
  // n on an existing signature: nothing changes.
  run(numbered(1, 5), "g<Enter>n", true);
  EXPECT_TRUE(state_->section().signature);
  EXPECT_EQ(state_->section().sigFile, sigFile_);
  EXPECT_TRUE(textui::everShowed(session_->term, " Current Signature - Press Enter "));
  // Y, then Escape in the directory box: no signature, the title says so.
  run(numbered(1, 5), "g<Enter>y<Esc>x", true);
  EXPECT_FALSE(state_->section().signature);
  EXPECT_EQ(state_->section().sigFile, "");
  EXPECT_TRUE(textui::everShowed(session_->term, "No signature will be added..."));
  EXPECT_NE(session_->term.lastFrame().textAt(1, 1, 80).find("(No Sig)"), std::string::npos);
}

TEST_F(Manager, SignatureChosenInTheDirectoryBoxSetsItsDatesFile) {
  writeFile((dir_ / "NEW.SIG").string(), "Regards\r\nDATESFILE=MINE.DAT % the dates\r\n");
  writeFile((dir_ / "MINE.DAT").string(), "x\r\n");
  run(numbered(1, 5), "", true);
  state_->section().signature = false;
  session_->term.addScript("gN<Enter><Enter>");
  TagManagerStart start{file_, readFirstPage(file_)->entries, false, 1};
  EXPECT_THROW(runTagManager(*state_, start, memory_, hooks_), textui::ScriptExhausted);
  EXPECT_TRUE(state_->section().signature);
  EXPECT_EQ(state_->section().sigFile, (dir_ / "NEW.SIG").string());
  EXPECT_EQ(state_->section().datesFile, dir_.string() + "/MINE.DAT");
  EXPECT_NE(session_->term.lastFrame().textAt(1, 1, 80).find("NEW.SIG \u2502 MINE.DAT"), std::string::npos);
}

TEST_F(Manager, LoadTakesAnotherTagFile) {
  writeFile((dir_ / "OTHER.TAG").string(), "Other one\r\nOther two\r\n");
  run(numbered(1, 5), "lO<Enter>", true);
  EXPECT_EQ(session_->term.lastFrame().textAt(8, 7, 9), "Other one");
  EXPECT_NE(session_->term.lastFrame().textAt(1, 1, 80).find("OTHER.TAG"), std::string::npos);
}

TEST_F(Manager, ViewOfAMissingMessageFileSaysSo) {
  run(numbered(1, 5), "v", true);
  EXPECT_TRUE(textui::everShowed(session_->term, "Can't find NO-SUCH.MSG"));
}

TEST_F(Manager, SortRunsOnTheTagFileInUseAndStartsOver) {
  std::string sorted;
  hooks_.sortTagFile = [&](RunState&, const std::string& file) {
    sorted = file;
    writeFile(file, "Sorted first\r\n");
  };
  run(numbered(1, 5), "<F2>", true);
  EXPECT_EQ(sorted, file_);
  EXPECT_EQ(session_->term.lastFrame().textAt(8, 7, 12), "Sorted first");
}

TEST_F(Manager, F2SortsTheLinesAfterTheTopTen) {
  const std::string top = numbered(1, 10);
  run(top + "zebra\r\napple\r\nmango\r\napple\r\n", "<F2>x", true);
  EXPECT_EQ(readFile(file_), top + "apple\r\nmango\r\nzebra\r\n");
}

TEST_F(Manager, StealTakesTheQuotedTagLineOrABrowsedMessageLine) {
  messageLines_ = {"first line", "second line", "last line"};
  struct Row {
    std::string quoted, script, added;
  } rows[] = {
      {"Quoted tag", "s<Enter>yx<Esc>", "Quoted tag"},
      {"", "s<Down><Enter>yx<Esc>", "first line"},
      {"", "s<Up><Enter>yx<Esc>", "second line"},
      {"Quoted tag", "s<Enter>n<Esc>", ""},
      {"Quoted tag", "s<Esc><Esc>", ""},
  };
  for (const Row& r : rows) {
    quoted_ = r.quoted;
    run(numbered(1, 3), r.script);
    EXPECT_EQ(readFile(file_), numbered(1, 3) + (r.added.empty() ? "" : r.added + "\r\n")) << r.script;
  }
  quoted_.clear();
  run(numbered(1, 3), "s", true);
  EXPECT_TRUE(textui::everShowed(session_->term, "Press [\u2191][\u2193] to browse through the message."));
}

TEST_F(Manager, StealModeStartsWithStealAndEndsWithTheNotice) {
  steal_ = true;
  quoted_ = "Stolen saying";
  EXPECT_EQ(run(numbered(1, 3), "<Enter>yx<Down><Down><Down><Enter>x"), "Stolen saying");
  EXPECT_EQ(readFile(file_), numbered(1, 3) + "Stolen saying\r\n");
  EXPECT_TRUE(textui::everShowed(session_->term, "ATTENTION - This is the Steal-Only Function."));
}

TEST_F(Manager, ALineTooLongToEditHereIsOfferedToTheEditor) {
  const std::string longLine(1100, 'w');
  run(longLine + "\r\n", "ey<Esc>", true);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_NE(commands_[0].find("myedit"), std::string::npos);
  EXPECT_NE(commands_[0].find("TAGS.TAG"), std::string::npos);
  EXPECT_TRUE(textui::everShowed(session_->term, "Sorry, this tagline is too long to edit here."));
  EXPECT_TRUE(textui::everShowed(session_->term, "I have to restart now..."));
  commands_.clear();
  run(longLine + "\r\n", "en<Esc>");
  EXPECT_TRUE(commands_.empty());
}

TEST_F(Manager, EditOfAShortLineAsksAndKeepsTheOldTextOnNo) {
  run(numbered(1, 3), "e<End>X<Enter>n<Esc>");
  EXPECT_EQ(readFile(file_), numbered(1, 3));
  run(numbered(1, 3), "e<Esc><Esc>");
  EXPECT_EQ(readFile(file_), numbered(1, 3));
  run(numbered(1, 3), "fNONE<Enter>e<Esc>");
  EXPECT_EQ(bells(), 1) << "E on a message entry beeps";
}

// A disk without room for the changed copy of the tag file: Del, U and E are
// refused with the room they need, the file stays, the manager goes on.
// 99 lines of 13 bytes and 128 of 14 make 3079 bytes: the copy without line
// 2 needs 3 KB, the others 4 KB.
TEST_F(Manager, WithoutRoomForTheChangedFileTheCommandIsRefusedWithTheRoomItNeeds) {
  const std::string before = numbered(1, 227);
  ASSERT_EQ(before.size(), 3079u);
  struct Row {
    const char* keys;
    std::string after;  // what the change would have made
  } rows[] = {
      {"<Del>y", numbered(1, 1) + numbered(3, 227)},
      {"uy", numbered(2, 2) + numbered(1, 1) + numbered(3, 227)},
      {"e<End>!<Enter>y", numbered(1, 1) + numbered(3, 227) + "Tag line 02!\r\n"},
  };
  for (const Row& r : rows) {
    platform::test::FaultyOps noRoom(1, ENOSPC);
    fileOps_ = noRoom.ops();
    EXPECT_EQ(run(before, std::string("<Down>") + r.keys + "x<Esc>"), std::nullopt) << r.keys;
    EXPECT_EQ(readFile(file_), before) << r.keys;
    const std::string kb = std::to_string((r.after.size() + 1023) / 1024);
    EXPECT_TRUE(textui::everShowed(session_->term, "The change needs " + kb + " KB free beside it.")) << r.keys;
  }
  fileOps_.reset();
}

// A resize while the field of Ins, S, E or F is open paints the manager
// afresh under it on the new rows: the legend is drawn anew (the cell the
// pointer had lit before the field opened is plain, the field does not
// follow the pointer), each screen's own marks stand again, and the edit
// goes on where it was.
TEST_F(Manager, AResizeRepaintsTheScreensOfTheField) {
  const std::string stealTitle = " Edit Tag Line. [Enter]-Save.  [\u2191][\u2193]-Browse  [CtrlA]-High Ascii ";
  struct Row {
    const char* name;
    std::string keys;  // before the resize
    int col;           // row 3 from this column after "Z"
    std::string shown;
    int cursorCol;
    bool stealTitle;
    bool dimmed;  // Ins: the list is not active and its first row is the new line's
  } rows[] = {
      {"Ins", "<Ins>ab", 6, "\u2192abZ ", 10, false, true},
      {"S", "s<End>", 6, "\u2192The quoted tag lineZ ", 27, true, false},
      {"E", "<Down>e<End>", 6, "\u2192Tag line 02Z ", 19, false, false},
      {"F", "fab", 7, "Enter Search String : ABZ ", 32, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    run(numbered(1, 5), "<move:21,40>" + r.keys + "<resize:30>Z", true);
    const auto& f = session_->term.lastFrame();
    ASSERT_EQ(f.rows(), 30);
    EXPECT_EQ(f.attrAt(21, 40), attr(0, 7));
    EXPECT_EQ(f.textAt(20, 7, 64), " [F1]-Help     F-Find        L-Load        Ins-Add       S-Steal");
    EXPECT_EQ(f.textAt(3, r.col, static_cast<int>(textui::utf8ToCp437(r.shown).size())), r.shown);
    EXPECT_EQ(f.cursor.row, 3);
    EXPECT_EQ(f.cursor.col, r.cursorCol);
    EXPECT_TRUE(f.cursor.visible);
    EXPECT_EQ(f.textAt(1, 7, 65) == stealTitle, r.stealTitle);
    if (r.dimmed) {
      EXPECT_EQ(f.textAt(8, 6, 70), std::string(70, ' '));
      EXPECT_EQ(f.attrAt(9, 6), attr(0, 7));
    } else {
      EXPECT_EQ(f.textAt(8, 7, 11), "Tag line 01");
    }
    EXPECT_EQ(f.textAt(9, 7, 11), "Tag line 02");
  }
}

// A resize while the directory box of L or G is up paints the manager afresh
// under it on the new rows: the legend is drawn anew (the cell the pointer
// had lit before the box opened is plain again), the box stands on top.
TEST_F(Manager, AResizeRepaintsTheManagerUnderTheDirectoryBoxes) {
  writeFile((dir_ / "JOE.SIG").string(), "Joe\r\n");
  sigFile_ = (dir_ / "JOE.SIG").string();
  struct Row {
    const char* name;
    const char* keys;  // up to the box
  } rows[] = {{"L", "l"}, {"G", "g<Enter>y"}};
  for (const bool blind : {false, true}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (blind ? ", blind" : ", sighted"));
      blind_ = blind;
      run(numbered(1, 5), std::string("<move:23,70>") + r.keys + "<resize:30>", true);
      const auto& frames = session_->term.frames();
      ASSERT_FALSE(frames.empty());
      const uint8_t plain = frames.front().attrAt(23, 70);
      const auto lit = std::find_if(frames.begin(), frames.end(),
                                    [plain](const textui::Frame& f) { return f.attrAt(23, 70) != plain; });
      ASSERT_NE(lit, frames.end()) << "the pointer lit the legend";
      const auto grown = std::find_if(frames.begin(), frames.end(),
                                      [](const textui::Frame& f) { return f.rows() == 30; });
      ASSERT_NE(grown, frames.end());
      EXPECT_EQ(grown->attrAt(23, 70), plain);
      EXPECT_EQ(grown->textAt(20, 7, 11), " [F1]-Help ");
      EXPECT_EQ(grown->textAt(9, 7, 11), "Tag line 02");
      EXPECT_EQ(grown->textAt(8, 21, 2), "\u2588\u2580");  // the box's top left corner
    }
  }
  blind_ = false;
}

// A resize during the two seconds of "Tag Line added to file." shows the
// manager with the notice at once on the new rows.
TEST_F(Manager, AResizeShowsTheAddNoticeAgainDuringItsPause) {
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "sighted");
    blind_ = blind;
    run(numbered(1, 5), "<Ins>abc<Enter><wait:500><resize:30>", true);
    EXPECT_TRUE(textui::everShowed(session_->term, "Tag Line added to file."));
    const auto& frames = session_->term.frames();
    const auto grown = std::find_if(frames.begin(), frames.end(),
                                    [](const textui::Frame& f) { return f.rows() == 30; });
    ASSERT_NE(grown, frames.end());
    EXPECT_EQ(grown->textAt(3, 29, 23), "Tag Line added to file.");
    EXPECT_EQ(grown->textAt(8, 7, 3), "abc");  // the new line in the first row, as Ins shows it
  }
  blind_ = false;
}

TEST_F(Manager, GoldenScreens) {
  run(numbered(1, 5), "", true);
  expectGolden(session_->term.lastFrame(), "tag_manager_first_page");
  run(numbered(1, 5), "<move:23,70>", true);
  expectGolden(session_->term.lastFrame(), "tag_manager_hover");
  std::string longLine;
  for (int i = 0; i < 100; ++i) longLine += static_cast<char>('A' + i % 26);
  run(longLine + "\r\n" + numbered(1, 2), "", true);
  expectGolden(session_->term.lastFrame(), "tag_manager_long_line");
  colour_ = false;
  run(numbered(1, 5), "<move:22,40>", true);
  expectGolden(session_->term.lastFrame(), "tag_manager_mono");
  colour_ = true;
  quoted_.clear();
  for (int n : {7, 3, 19, 12, 25, 1, 14, 8, 22, 5})
    givenPage_.push_back(TagEntry{"Random pick " + std::to_string(n), static_cast<uint32_t>(n * 13), 14});
  run(numbered(1, 25), "", true);
  expectGolden(session_->term.lastFrame(), "tag_manager_random");
}

}  // namespace
}  // namespace pyxlet
