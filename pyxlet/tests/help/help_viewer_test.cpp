/*
 * Plays scripted keys and mouse steps to the help viewer on a headless terminal and checks what it
 * drew, where it stopped and what it left behind. The fixture writes a small help file, a
 * HelpSession runs one script against it, and the test then reads the frames, the bell count and
 * the viewer's end state. A script has to bring the viewer to its end, by Esc, a right click,
 * BACK... on MAIN or the key that closes an error notice; scriptDone() confirms that no step was
 * left over. The later tests build their own files, from a topic of 32700 lines to damaged
 * indexes.
 */
#include <gtest/gtest.h>

#include "help_test_support.hpp"
#include "pyxlet/help/help.hpp"
#include "platform/runtime_error.hpp"
#include "textui/boxes.hpp"
#include "textui/frame_search.hpp"
#include "textui/mouse.hpp"

namespace pyxlet {
namespace {

using testing::HelpSession;
using testing::TempDir;

// MAIN links: 1 Installation, 2 Tags, 3 Missing, 4 BACK...
std::vector<helpfmt::Topic> sampleTopics() {
  // MISSING has to stay last, since SetUp takes the last topic off. A topic name is eight
  // characters wide, and the viewer reports shorter ones padded with blanks, as in "MAIN    ".
  return {
      {"MAIN", {"Welcome to the help.", "See <Installation> and <Tags>.", "Broken: <Missing>",
                "<BACK...>"}},
      {"INSTALLA", {"Installing, step by step.", "<BACK...> or <Tags>"}},
      {"TAGS", {"About tag lines.", "<BACK...>"}},
      {"MENU1", testing::numberedLines("MENU1", 40)},
      {"MENU2", {"The manager's keys."}},
      {"MISSING", {}},
  };
}

class HelpViewerTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh file; one that needs other topics writes over it through
  // options.fileName.
  void SetUp() override {
    auto topics = sampleTopics();
    topics.pop_back();  // MISSING stays missing: the broken link
    testing::writeFile(dir.file("PYXLET.HLP"), testing::helpFileBytes(topics));
    options.fileName = dir.file("PYXLET.HLP");
  }
  TempDir dir;
  HelpOptions options;
};

TEST_F(HelpViewerTest, DrawsTheWindowAndTheFirstPage) {
  HelpSession s("<Esc>");
  // The caller's text goes on the screen first, so that the last check can tell a restored screen
  // from a blank one.
  textui::printAt(s.ui, 1, 1, "CALLER", {7, 0});
  s.run(options);
  // Leaving restores s.ui.screen but presents no further frame, so the last frame still shows the
  // help window after run() has returned.
  const textui::Frame& shown = s.backend.lastFrame();
  // Page text starts at row 3, column 7. The first link therefore begins at row 4, column 11,
  // after the four characters of "See ", and <Tags> at column 30.
  EXPECT_EQ(shown.textAt(3, 7, 20), "Welcome to the help.");
  EXPECT_EQ(shown.textAt(4, 7, 30), "See <Installation> and <Tags>.");
  EXPECT_EQ(shown.textAt(22, 5, 2), "╟─");
  EXPECT_EQ(shown.textAt(22, 76, 1), "╢");
  EXPECT_EQ(shown.attrAt(22, 76), textui::attributeOf({15, 7}));
  EXPECT_EQ(shown.attrAt(22, 75), textui::attributeOf({0, 7}));
  EXPECT_EQ(shown.textAt(23, 7, 15), "[P]-Print Topic");
  // The selected link (the first) and a plain link.
  EXPECT_EQ(shown.attrAt(4, 11), textui::attributeOf({0, 11}));
  EXPECT_EQ(shown.attrAt(4, 30), textui::attributeOf({15, 7}));
  EXPECT_EQ(shown.attrAt(4, 7), textui::attributeOf({0, 7}));
  // Leaving puts the caller's screen back.
  EXPECT_EQ(s.ui.screen.rowText(1).substr(0, 6), "CALLER");
  EXPECT_TRUE(s.backend.scriptDone());
}

TEST_F(HelpViewerTest, SelectedLinkColoursFollowTheDisplay) {
  struct Row {
    bool colourDisplay, colourSetting;
    int fg, bg;
  };
  // Only a colour display with the colour setting on gives 0 on 11. Turning either one off falls
  // back to 7 on 0, so the setting can't force colour on a monochrome display.
  for (const Row& row : {Row{true, true, 0, 11}, Row{true, false, 7, 0}, Row{false, true, 7, 0}}) {
    SCOPED_TRACE(std::to_string(row.colourDisplay) + "/" + std::to_string(row.colourSetting));
    textui::HeadlessConfig config;
    config.colour = row.colourDisplay;
    HelpSession s("<Esc>", config);
    options.colourSetting = row.colourSetting;
    s.run(options);
    const textui::Frame& shown = s.backend.lastFrame();
    EXPECT_EQ(shown.attrAt(4, 11), textui::attributeOf({row.fg, row.bg}));
  }
}

// A page holds 19 lines, so 40 lines start pages at 1, 20 and 39, and the last page has just two.
// The third PgDn finds no further page: it beeps and changes neither the position nor the history.
TEST_F(HelpViewerTest, FortyLinesMakeThreePagesAndPgDnOnTheLastBeeps) {
  HelpSession s("<PgDn><PgDn><PgDn><Esc>");
  s.run(options, kHelpMenu1);
  EXPECT_TRUE(s.shown("MENU1 line 20"));
  EXPECT_EQ(s.end.firstLine, 39);
  const textui::Frame& last = s.backend.lastFrame();
  EXPECT_EQ(last.textAt(3, 7, 13), "MENU1 line 39");
  EXPECT_EQ(last.textAt(4, 7, 13), "MENU1 line 40");
  EXPECT_EQ(last.textAt(5, 7, 69), std::string(69, ' '));
  EXPECT_EQ(s.backend.bells(), 1);
  // Every page viewed adds an entry of topic and first line, the current page included.
  const std::vector<HistoryEntry> expected = {
      {"MENU1   ", 1}, {"MENU1   ", 20}, {"MENU1   ", 39}};
  EXPECT_EQ(s.end.history, expected);
}

// PgUp takes the newest history entry off and shows the one beneath it: 39 to 20, then 20 to 1.
// With a single entry left there is nothing to go back to, so the third PgUp beeps and the entry
// stays.
TEST_F(HelpViewerTest, PgUpStepsBackToTheFirstPageAndThenBeeps) {
  HelpSession s("<PgDn><PgDn><PgUp><PgUp><PgUp><Esc>");
  s.run(options, kHelpMenu1);
  EXPECT_EQ(s.end.firstLine, 1);
  EXPECT_EQ(s.end.history, (std::vector<HistoryEntry>{{"MENU1   ", 1}}));
  EXPECT_EQ(s.backend.bells(), 1);
}

// A link is cut to eight characters and matched without regard to case, which is how Installation
// finds INSTALLA.
TEST_F(HelpViewerTest, InstallationLinkOpensInstalla) {
  HelpSession s("<Enter><Esc>");
  s.run(options);
  EXPECT_EQ(s.end.topic, "INSTALLA");
  EXPECT_TRUE(s.shown("Installing, step by step."));
  EXPECT_EQ(s.end.history.size(), 2u);
}

TEST_F(HelpViewerTest, BackReturnsWithTheHistoryOneShorter) {
  HelpSession s("<Enter><Enter><Esc>");  // to INSTALLA, then its first link BACK...
  s.run(options);
  EXPECT_EQ(s.end.topic, "MAIN    ");
  EXPECT_EQ(s.end.firstLine, 1);
  // BACK... removes the INSTALLA entry and adds none for MAIN; if it counted as a new page, there
  // would be three entries.
  EXPECT_EQ(s.end.history, (std::vector<HistoryEntry>{{"MAIN    ", 1}}));
  EXPECT_EQ(s.backend.lastFrame().textAt(3, 7, 8), "Welcome ");
}

TEST_F(HelpViewerTest, BackOnMainLeavesAndHomeEmptiesTheHistory) {
  // End selects BACK..., the last link of MAIN. With MAIN alone in the history, following it ends
  // the viewer, so the script needs no Esc.
  HelpSession leave("<End><Enter>");
  leave.run(options);
  EXPECT_TRUE(leave.backend.scriptDone());
  EXPECT_EQ(leave.end.topic, "MAIN    ");

  HelpSession home("<Enter><Tab><Enter><Home><Esc>");  // MAIN, INSTALLA, TAGS, MAIN
  home.run(options);
  // Three entries had built up by then; Home drops them and starts again with MAIN alone.
  EXPECT_EQ(home.end.history, (std::vector<HistoryEntry>{{"MAIN    ", 1}}));
}

TEST_F(HelpViewerTest, KeysMoveTheSelectionRoundThePage) {
  struct Row {
    std::string keys;
    int selected;
  };
  // MAIN has links 0 to 3 and starts on 0. Moves wrap at both ends: four Tabs come back to 0, Up
  // from 0 gives 3, and S-Tab with Left goes to 3 and then 2.
  const std::vector<Row> rows = {
      {"<Tab>", 1}, {"<Down><Right>", 2}, {"<Tab><Tab><Tab><Tab>", 0}, {"<Up>", 3},
      {"<S-Tab><Left>", 2}, {"<End>", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    HelpSession s(row.keys + "<Esc>");
    s.run(options);
    EXPECT_EQ(s.end.selected, row.selected);
    EXPECT_EQ(s.backend.bells(), 0);
  }
  // A key without a meaning in the viewer beeps, and the session goes on to Esc.
  HelpSession other("x<Esc>");
  other.run(options);
  EXPECT_EQ(other.backend.bells(), 1);
}

TEST_F(HelpViewerTest, LinkToAMissingTopicReportsAndLeaves) {
  // Two Tabs reach <Missing>, the first Enter follows it and the second closes the notice. The
  // viewer then leaves of its own accord.
  HelpSession s("<Tab><Tab><Enter><Enter>");
  textui::printAt(s.ui, 1, 1, "CALLER", {7, 0});
  s.run(options);
  EXPECT_TRUE(s.shown("Can't find item MISSING "));
  EXPECT_EQ(s.backend.bells(), 1);
  EXPECT_TRUE(s.backend.scriptDone());
  EXPECT_EQ(s.ui.screen.rowText(1).substr(0, 6), "CALLER");
}

TEST_F(HelpViewerTest, MouseSelectsTheLinkUnderThePointerAndClicksFollow) {
  // Tags is on row 4 from column 30; a pause lets the idle work see the pointer.
  HelpSession hover("<move:4,32><wait:100><Enter><Esc>");
  hover.run(options);
  // Enter follows the selected link, so arriving at TAGS shows that the pointer had moved the
  // selection away from Installation.
  EXPECT_EQ(hover.end.topic, "TAGS    ");

  // A click selects and follows in one step, without Enter or a pause.
  HelpSession click("<click:4,32><Esc>");
  click.run(options);
  EXPECT_EQ(click.end.topic, "TAGS    ");

  // [Home] starts at column 43 of the key bar, so column 45 is inside it. The pause gives the
  // viewer time to highlight it; the check below searches all frames for that colour, because the
  // last one is drawn after the click.
  HelpSession bar("<Enter><move:23,45><wait:100><click:23,45><Esc>");  // INSTALLA, then [Home]
  bar.run(options);
  EXPECT_EQ(bar.end.history, (std::vector<HistoryEntry>{{"MAIN    ", 1}}));
  EXPECT_TRUE(textui::anyFrameWhere(
      bar.backend, [](const textui::Frame& f) { return f.attrAt(23, 45) == textui::attributeOf({0, 11}); }));

  HelpSession right("<rclick:10,10>");
  right.run(options);
  EXPECT_TRUE(right.backend.scriptDone());
}

// The unchanged topic and single history entry show that nothing was followed, and the silent bell
// that such a click is ignored, not refused. Column 30 of the key bar lies within [PgUp-PgDn],
// where a click does nothing.
TEST_F(HelpViewerTest, AClickOffTheLinksFollowsNothing) {
  struct Row {
    const char* where;
    const char* click;
  } rows[] = {
      {"plain text of the page", "<click:3,10>"},
      {"the blank after a link", "<click:4,26>"},
      {"a page row without text", "<click:15,40>"},
      {"the separator", "<click:22,40>"},
      {"the key bar outside its mouse cells", "<click:23,30>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.where);
    HelpSession s(std::string(r.click) + "<Esc>");
    s.run(options);
    EXPECT_EQ(s.end.topic, "MAIN    ");
    EXPECT_EQ(s.end.history, (std::vector<HistoryEntry>{{"MAIN    ", 1}}));
    EXPECT_EQ(s.backend.bells(), 0);
    EXPECT_TRUE(s.backend.scriptDone());
  }
}

TEST_F(HelpViewerTest, TheKeyBarReadsFromTheKeyTable) {
  HelpSession s("<Esc>");
  s.run(options);
  // The 68 characters take columns 7 to 74; the columns clicked on row 23 in the mouse tests are
  // counted along this text.
  EXPECT_EQ(s.backend.lastFrame().textAt(23, 7, 68),
            "[P]-Print Topic  [PgUp-PgDn]-Browse [Home]-Main [Cursor Keys]-Select");
}

TEST_F(HelpViewerTest, AResizeRepaintsTheWindowAtOnce) {
  HelpSession s("<Tab><resize:40><wait:3000><Esc>");
  s.run(options);
  // Guards the loop below, which would pass without checking anything if no 40-row frame showed
  // the page.
  bool repainted = false;
  for (const textui::Frame& f : s.backend.frames()) {
    if (f.rows() != 40 || f.textAt(3, 7, 20) != "Welcome to the help.") continue;
    repainted = true;
    EXPECT_EQ(f.textAt(23, 7, 15), "[P]-Print Topic");
    EXPECT_EQ(f.attrAt(4, 30), textui::attributeOf({0, 11}));  // the selection stayed on Tags
    EXPECT_EQ(f.textAt(30, 1, 80), std::string(80, ' '));      // the rows below are cleared
    EXPECT_EQ(f.attrAt(30, 1), textui::attributeOf({7, 1}));
  }
  EXPECT_TRUE(repainted);
  EXPECT_EQ(s.end.selected, 1);
}

TEST_F(HelpViewerTest, TheCallersMousePointerComesBack) {
  struct Row {
    std::string what, keys;
    bool fileThere;
  };
  const std::vector<Row> rows = {
      {"left with Esc", "<Esc>", true},
      {"left through a missing topic", "<Tab><Tab><Enter><Enter>", true},
      {"no help file", "<Enter>", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Works on a copy, so that a changed file name doesn't carry over into the next row.
    HelpOptions where = options;
    if (!row.fileThere) where.fileName = dir.file("NONE.HLP");
    HelpSession s(row.keys);
    textui::mouseLimits(s.ui, {5, 7, 24, 76});  // the reformat prompt's area
    textui::mouseShow(s.ui);
    s.run(where);
    // Both the visibility and the limits set before the run have to come back, on the error exits
    // as well as on Esc.
    EXPECT_TRUE(s.ui.mouse.visible);
    EXPECT_EQ(s.ui.mouse.limits.top, 5);
    EXPECT_EQ(s.ui.mouse.limits.left, 7);
    EXPECT_EQ(s.ui.mouse.limits.bottom, 24);
    EXPECT_EQ(s.ui.mouse.limits.right, 76);
    EXPECT_TRUE(s.backend.scriptDone());
  }
}

TEST_F(HelpViewerTest, TwentySeventhLinkIsNotTakenAndNothingBreaks) {
  std::vector<std::string> lines(14, "<MAIN> <MAIN>");  // 28 links on one page
  // Replaces the fixture's file: MAIN is now the only topic and each link leads back to it.
  testing::writeFile(options.fileName, testing::helpFileBytes({{"MAIN", lines}}));
  HelpSession s("<Enter><End><Tab><Esc>");  // Enter ends the notice
  s.run(options);
  EXPECT_TRUE(s.shown("More than 25 topics..."));
  EXPECT_EQ(s.end.links.size(), 25u);
  EXPECT_EQ(s.end.selected, 0);  // End took the 25th, Tab went round to the first
  EXPECT_TRUE(s.backend.scriptDone());
  // Line 13 holds links 25 and 26: only the 25th is a link; line 14 is not drawn.
  const textui::Frame& page = s.backend.lastFrame();
  EXPECT_EQ(page.textAt(15, 7, 13), "<MAIN> <MAIN>");
  // The 25th link has plain link colours because Tab left the selection on the first; the 26th is
  // coloured as ordinary text.
  EXPECT_EQ(page.attrAt(15, 7), textui::attributeOf({15, 7}));
  EXPECT_EQ(page.attrAt(15, 14), textui::attributeOf({0, 7}));
  EXPECT_EQ(page.textAt(16, 7, 13), std::string(13, ' '));
}

TEST(HelpViewerFile, AHugeTopicPagesOnAndBack) {
  TempDir dir;
  HelpOptions options;
  options.fileName = dir.file("PYXLET.HLP");
  // 32700 lines, near the most that 16-bit lengths allow and far beyond 266;
  // the last line starts the last page.
  std::vector<std::string> lines(32700);
  lines.back() = "last <MAIN>";
  const std::string bytes = testing::helpFileBytes({{"MAIN", lines}});
  ASSERT_FALSE(bytes.empty());
  testing::writeFile(options.fileName, bytes);
  // At 19 lines a page, 1721 full pages hold 32699 lines, so the last page starts at 32700 and
  // shows one line.
  const int lastPage = helpfmt::pageStart(32700);
  std::string keys;
  // One PgDn for each page after the first, 1721 in all, which leaves 1722 history entries. The
  // extra PgDn in the script is the one that beeps.
  for (int line = 1; line < lastPage; line += helpfmt::kPageLines) keys += "<PgDn>";
  HelpSession s(keys + "<PgDn><Enter><PgUp><Esc>");
  s.run(options);
  EXPECT_EQ(s.backend.bells(), 1);  // the PgDn past the last page
  EXPECT_EQ(s.end.lines.size(), 32700u);
  EXPECT_EQ(s.end.firstLine, lastPage);
  // Enter on <MAIN> added page 1 again, PgUp took it off.
  ASSERT_EQ(s.end.history.size(), static_cast<std::size_t>(lastPage / helpfmt::kPageLines + 1));
  EXPECT_EQ(s.end.history.back(), (HistoryEntry{"MAIN    ", lastPage}));
  EXPECT_EQ(s.backend.lastFrame().textAt(3, 7, 11), "last <MAIN>");
}

TEST(HelpViewerFile, MissingFileIsReported) {
  TempDir dir;
  HelpOptions options;
  options.fileName = dir.file("PYXLET.HLP");
  // Enter closes the report, and with no page opened there is nothing left for Esc to leave.
  HelpSession s("<Enter>");
  s.run(options);
  EXPECT_TRUE(s.shown("Can't find Pyxlet Help file:"));
  EXPECT_TRUE(s.shown(options.fileName));
  EXPECT_EQ(s.backend.bells(), 1);
}

TEST(HelpViewerFile, AnyDifferenceInTheSignatureIsDamage) {
  TempDir dir;
  HelpOptions options;
  options.fileName = dir.file("PYXLET.HLP");
  const std::string good = testing::helpFileBytes(sampleTopics());
  // An empty file, one that stops a byte short of the eight-byte signature, and one in lower case:
  // both length and case count.
  std::vector<std::string> files = {"", "&PYX_42", "&pyx_420" + good.substr(8)};
  for (std::size_t i = 0; i < 8; ++i) {
    std::string bad = good;
    // Flipping the lowest bit alters a single byte and leaves the rest intact, so each of the
    // eight positions is tested by itself.
    bad[i] = static_cast<char>(bad[i] ^ 0x01);
    files.push_back(bad);
  }
  for (const std::string& bytes : files) {
    SCOPED_TRACE("file of " + std::to_string(bytes.size()) + " bytes starting " + bytes.substr(0, 8));
    testing::writeFile(options.fileName, bytes);
    HelpSession s("<Enter>");
    s.run(options);
    EXPECT_TRUE(s.shown("Wrong or damaged Pyxlet v4.2 Help file:"));
    EXPECT_TRUE(s.backend.scriptDone());
  }
}

TEST(HelpViewerFile, BrokenIndexesNeverReadOutsideTheFile) {
  TempDir dir;
  HelpOptions options;
  options.fileName = dir.file("PYXLET.HLP");
  const std::string good = testing::helpFileBytes({{"MAIN", {"Hello"}}});
  struct Row {
    std::string what, bytes, expected;
  };
  // Overwrites bytes without changing the file's length, so one field is wrong and everything else
  // stays in its place.
  auto patched = [&](std::size_t at, std::string value) {
    std::string b = good;
    b.replace(at, value.size(), value);
    return b;
  };
  // An index record is a name of eight bytes, a position of four and a length of two, low byte
  // first. The signature's record takes the first 14 bytes, so MAIN's position is at 22 and its
  // length at 26. FF 7F makes the length 32767 and 00 00 01 00 the position 65536, both past the
  // end of this small file. Twenty bytes cut MAIN's record inside its name; 28 stop right behind
  // it. The explicit string sizes keep zero bytes that would otherwise end the value.
  const std::vector<Row> rows = {
      {"length past the end", patched(26, std::string("\xFF\x7F", 2)), "Wrong or damaged"},
      {"position past the end", patched(22, std::string("\x00\x00\x01\x00", 4)), "Wrong or damaged"},
      {"position zero", patched(22, std::string(4, '\0')), "Wrong or damaged"},
      {"index cut inside a record", good.substr(0, 20), "Can't find item MAIN    "},
      {"no end record, text cut off", good.substr(0, 28), "Wrong or damaged"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    testing::writeFile(options.fileName, row.bytes);
    HelpSession s("<Enter>");
    s.run(options);
    EXPECT_TRUE(s.shown(row.expected));
    EXPECT_TRUE(s.backend.scriptDone());
  }
  // A record that names the signature topic shows an empty page, no more.
  testing::writeFile(options.fileName,
                      testing::helpFileBytes({{"MAIN", {"<&PYX_420>"}}}));
  // Enter follows the link to the signature's own record, which is found like a topic but has no
  // lines; Esc still leaves as usual.
  HelpSession s("<Enter><Esc>");
  s.run(options);
  EXPECT_EQ(s.end.topic, "&PYX_420");
  EXPECT_TRUE(s.end.lines.empty());
}

}  // namespace
}  // namespace pyxlet
