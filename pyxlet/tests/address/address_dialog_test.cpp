/*
 * Tests the dialog that asks for an Internet addressee's names, and the lookup that decides
 * whether it is needed. The dialog tests feed a key script to a Session, let askInternetNames run
 * to its end, and then search the recorded frames for the moment they want to check. Screen rows
 * and columns count from 1. The last test runs three lookups over the same books, and the third
 * relies on what the second has saved.
 */
#include "pyxlet/address/address_dialog.hpp"
#include "pyxlet/address/address_lookup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "address_test_support.hpp"
#include "file_fault_support.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "textui/frame_search.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

using platform::test::ScratchDir;
using platform::test::readFile;
using platform::test::writeFile;

// Members are built in the order they are declared: term takes the clock and ui takes term, so
// reordering them would hand over objects that do not exist yet.
struct Session {
  explicit Session(std::string_view script, textui::HeadlessConfig config = {})
      : clock(platform::Date{2026, 12, 22, 2}, 12 * 360000), term(clock, script, config), ui(term) {}
  platform::FakeClock clock;
  textui::HeadlessBackend term;
  textui::Ui ui;
  textui::LineEditRun run;
};

constexpr uint8_t attr(int fg, int bg) { return static_cast<uint8_t>(bg * 16 + fg); }

// The first frame whose text at row/col starts with the text.
const textui::Frame* frameShowing(const Session& s, int row, int col, const std::string& text) {
  // Null means that no frame matched, so callers assert before reading. The pointer leads into the
  // frames held by the session's terminal and must not outlive it.
  return textui::firstFrameShowing(s.term, row, col, text);
}

TEST(InternetNamesDialog, LayoutAndNames) {
  ScratchDir dir;
  // The third Enter comes without any text and answers the O.K. question; it counts as Y, as the
  // search at row 17 shows.
  Session s("Nora<Enter>Body<Enter><Enter>");
  textui::printAt(s.ui, 1, 1, "under", {7, 0});
  const AddresseeNames names = askInternetNames(s.ui, s.run, "nora@x.org", "PYXLET.ORG");
  EXPECT_EQ(names.first, "Nora");
  EXPECT_EQ(names.last, "Body");
  EXPECT_EQ(names.addressee, "Nora Body");
  EXPECT_EQ(s.ui.screen.rowText(1).substr(0, 5), "under");  // the screen comes back

  const textui::Frame* f = frameShowing(s, 7, 15, "nora@x.org");
  ASSERT_NE(f, nullptr);
  const std::string padded = std::string("nora@x.org") + std::string(40, ' ');
  EXPECT_EQ(f->textAt(7, 15, 50), padded);
  EXPECT_EQ(f->attrAt(7, 15), attr(0, 7));
  EXPECT_EQ(f->textAt(19, 31, 17), "[F3]-View Message");
  EXPECT_EQ(f->attrAt(19, 31), attr(0, 7));
  EXPECT_NE(f->text[5].find("Internet Address"), std::string::npos);   // row 6
  EXPECT_NE(f->text[8].find("First Name"), std::string::npos);         // row 9
  EXPECT_NE(f->text[11].find("Last Name"), std::string::npos);         // row 12
  EXPECT_NE(f->text[15].find("O.K.?"), std::string::npos);             // row 16
  // The background: character 197 in 7 on blue outside the panel.
  EXPECT_EQ(f->textAt(2, 1, 1), "\u253C");
  EXPECT_EQ(f->attrAt(2, 1), attr(7, 1));
  EXPECT_EQ(f->textAt(22, 40, 1), "\u253C");
  EXPECT_NE(f->textAt(21, 40, 1), "\u253C");  // the panel's last row

  // The typed names at their editors' rows.
  const textui::Frame* typed = frameShowing(s, 13, 15, "Body");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->textAt(10, 15, 4), "Nora");
  const textui::Frame* ok = frameShowing(s, 17, 40, "Y");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->textAt(13, 15, 4), "Body");
}

TEST(InternetNamesDialog, AnythingButYAsksAgain) {
  ScratchDir dir;
  // The n leads back to the first name, so both names are typed again. The finished script shows
  // that the second round was read to its last key.
  Session s("Ann<Enter>Lee<Enter>n<Enter>Nora<Enter>Body<Enter>Y<Enter>");
  const AddresseeNames names = askInternetNames(s.ui, s.run, "nora@x.org", "PYXLET.ORG");
  EXPECT_EQ(names.addressee, "Nora Body");
  EXPECT_TRUE(s.term.scriptDone());
}

TEST(InternetNamesDialog, F3ShowsTheOriginalAndReturnsToTheSameQuestion) {
  ScratchDir dir;
  writeFile(dir.file("PYXLET.ORG"), "Hello from the original\r\nsecond line\r\n");
  // F3 is pressed in the last-name editor, and Esc closes the view. Were the dialog to start over
  // then, Body would land in the first name instead.
  Session s("Nora<Enter><F3><Esc>Body<Enter><Enter>");
  const AddresseeNames names = askInternetNames(s.ui, s.run, "nora@x.org", "PYXLET.ORG");
  EXPECT_EQ(names.first, "Nora");
  EXPECT_EQ(names.last, "Body");  // typed into the last-name editor after the view
  const textui::Frame* view = frameShowing(s, 3, 6, "Hello from the original");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->attrAt(3, 6), 112);
  EXPECT_EQ(view->textAt(4, 6, 11), "second line");
  EXPECT_EQ(view->attrAt(23, 75), 112);  // the text area's last cell
  EXPECT_EQ(view->textAt(1, 3, 1), "\u2584");  // the frame's top row
  // After the view the dialog is back as it was, waiting in the last-name editor.
  const auto& frames = s.term.frames();
  // Finds the view's place in the frame list by address. The next search starts there, so a dialog
  // frame painted before F3 cannot pass for the one after Esc.
  auto at = std::find_if(frames.begin(), frames.end(), [&](const textui::Frame& f) { return &f == view; });
  auto back = std::find_if(at, frames.end(), [](const textui::Frame& f) {
    return f.textAt(19, 31, 17) == "[F3]-View Message";
  });
  ASSERT_NE(back, frames.end());
  EXPECT_EQ(back->textAt(10, 15, 4), "Nora");
  EXPECT_EQ(back->textAt(7, 15, 10), "nora@x.org");
  EXPECT_EQ(back->cursor.row, 13);
}

TEST(InternetNamesDialog, F3WithoutTheOriginalSaysSo) {
  ScratchDir dir;
  Session s("<F3><Enter>Nora<Enter>Body<Enter><Enter>");
  askInternetNames(s.ui, s.run, "nora@x.org", "PYXLET.ORG");
  EXPECT_TRUE(textui::everShowed(s.term, "PYXLET.ORG not found."));
  EXPECT_EQ(s.term.bells(), 1);
}

// A resize paints the dialog again on every row with every answer as it
// stands, the cursor back in the field being asked; with blind support the
// same dialog without the background.
TEST(InternetNamesDialog, AResizeRepaintsTheDialogWithItsAnswers) {
  // first and last are what had been typed when the resize came, not the final answers: the first
  // script goes on with " Ann", but the repaint shows just Nora.
  struct Row {
    const char* script;
    bool blind;
    const char* first;
    const char* last;
    // Both editors begin at column 15, so the cursor stands at 19 after the four letters of Nora
    // and at 17 after the two of Bo.
    int cursorRow, cursorCol;
  } rows[] = {
      {"Nora<resize:30> Ann<Enter>Lee<Enter><Enter>", false, "Nora", "", 10, 19},
      {"Nora<Enter>Bo<resize:30>dy<Enter><Enter>", false, "Nora", "Bo", 13, 17},
      {"Nora<Enter>Bo<resize:30>dy<Enter><Enter>", true, "Nora", "Bo", 13, 17},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.script) + (r.blind ? " blind" : ""));
    ScratchDir dir;
    Session s(r.script, textui::HeadlessConfig{25, true, true});
    s.ui.blindSupport = r.blind;
    askInternetNames(s.ui, s.run, "nora@x.org", "PYXLET.ORG");
    const auto& frames = s.term.frames();
    const auto resized =
        std::find_if(frames.begin(), frames.end(), [](const textui::Frame& f) { return f.rows() == 30; });
    ASSERT_NE(resized, frames.end());
    const std::string under = r.blind ? " " : "\u253C";
    // Rows 26 to 30 are new with the resize, so the background, or blanks with blind support, has
    // to continue into them.
    EXPECT_EQ(resized->textAt(30, 1, 1), under);
    EXPECT_EQ(resized->textAt(26, 80, 1), under);
    EXPECT_EQ(resized->textAt(19, 31, 17), "[F3]-View Message");
    EXPECT_EQ(resized->textAt(7, 15, 10), "nora@x.org");
    const std::string first(r.first), last(r.last);
    EXPECT_EQ(resized->textAt(10, 15, 10), first + std::string(10 - first.size(), ' '));
    EXPECT_EQ(resized->textAt(13, 15, 10), last + std::string(10 - last.size(), ' '));
    EXPECT_EQ(resized->textAt(17, 40, 1), " ");  // O.K. not asked yet
    EXPECT_EQ(resized->cursor.row, r.cursorRow);
    EXPECT_EQ(resized->cursor.col, r.cursorCol);
  }
}

TEST(ConsoleLines, PrintedOneBelowTheOtherAndScrolling) {
  Session s("");
  // The first line fits on row 24 and leaves the cursor on the last row, 25. The second is printed
  // there and scrolls the screen, so the two end up on rows 23 and 24 with row 25 blank for the
  // next.
  textui::setCursor(s.ui, 24, 1);
  printConsoleLine(s.ui, "first");
  EXPECT_EQ(s.ui.screen.rowText(24).substr(0, 5), "first");
  EXPECT_EQ(s.ui.screen.cursor.row, 25);
  printConsoleLine(s.ui, "second");
  EXPECT_EQ(s.ui.screen.rowText(23).substr(0, 5), "first");  // moved up one row
  EXPECT_EQ(s.ui.screen.rowText(24).substr(0, 6), "second");
  EXPECT_EQ(s.ui.screen.rowText(25), std::string(80, ' '));
  EXPECT_EQ(s.ui.screen.cursor.row, 25);
}

TEST(AddresseeLookup, BookThenInternetBookThenTheQuestions) {
  ScratchDir dir;
  using address_testing::adrRecord;
  // Nora's address is in the book, but "UUCP" with a NUL counts as no name, so the second lookup
  // has to go on and ask.
  writeFile(dir.file("QV.ADR"), adrRecord("John Smith", "john@x.org", 1) +
                                     adrRecord(std::string("UUCP\0", 5), "nora@x.org", 2));
  LookupFiles files;
  files.internetBook = dir.file("PYXLET.INT");
  std::vector<std::string> console;
  auto say = [&](std::string_view line) { console.emplace_back(line); };

  Session known("");
  // The two trailing blanks are not in the record and must not prevent the match.
  LookupOutcome a = lookUpAddressee(known.ui, known.run, files, "john@x.org  ", say);
  EXPECT_EQ(a.error, 0);
  EXPECT_EQ(a.names.addressee, "John Smith");
  EXPECT_EQ(console, std::vector<std::string>{"Searching in address book..."});
  EXPECT_EQ(platform::fileExists(files.internetBook), platform::EntryKind::None);  // not needed, not made

  // Known only as "UUCP": asked once, kept in PYXLET.INT ...
  Session asked("Nora<Enter>Body<Enter><Enter>");
  LookupOutcome b = lookUpAddressee(asked.ui, asked.run, files, "nora@x.org", say);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.names.addressee, "Nora Body");
  EXPECT_EQ(readFile(files.internetBook),
            address_testing::intHeaderBytes() + address_testing::intLine("nora@x.org", "Nora", "Body"));

  // ... and found there by the next reply, without a question.
  Session next("");
  LookupOutcome c = lookUpAddressee(next.ui, next.run, files, "nora@x.org", say);
  EXPECT_EQ(c.names.addressee, "Nora Body");
  EXPECT_EQ(c.names.first, "Nora");
  EXPECT_EQ(c.names.last, "Body");
  // The [F3] hint is part of the dialog, so its absence shows that nothing was asked; the empty
  // script could not have answered anyway.
  EXPECT_TRUE(next.term.frames().empty() || frameShowing(next, 19, 31, "[F3]") == nullptr);
}

}  // namespace
}  // namespace pyxlet
