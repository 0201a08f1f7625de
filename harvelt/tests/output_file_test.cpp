// The output file: new, appended to, or overwritten after the user's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/output_file.hpp"

namespace harvelt {
namespace {

using testing::Harness;
using testing::readFile;
using testing::writeFile;

// The tests set outputName and the scripted keys, call openOutputFile and look at the file's
// bytes, the console record and the set of known tag lines. The function returns true when the
// scan may go on and false when the user stops it, and it throws ExitRequest when the file cannot
// be opened. Lines are written with writeOutputLine only after it has returned true. A name that
// does not exist yet skips the question, and so do AutoAppend and a console without a terminal.
constexpr int kEnter = 13;
constexpr int kEsc = 27;
// One ordinary tag line, one that starts with "%" and one with nothing behind its dots. A run that
// is stopped must leave these bytes as they are.
const std::string kExisting = "Old tag\r\n%comment line\r\n...\r\n";

struct Answer {
  std::string name;
  // Handed out in order; once they run out, readKey() returns 0, which the question takes as an
  // abort. 256 + 'o' is 367, whose low byte is 111, again 'o', so keys cut down to a char would
  // wrongly lead to the overwrite question.
  std::vector<int> keys;
  // What openOutputFile must return. Answering n to the second question stops the run as Esc does,
  // but without showing "Abort!".
  bool goesOn;
  std::string fileAfter;  // after "New" was written when the scan goes on
  std::string shownTail;  // what the question and its answer show
};

TEST(OpenOutputFile, AnswersToTheQuestion) {
  const std::string asked = "\xFE Overwrite or append file? [o/A/Esc] : ";
  const Answer rows[] = {
      {"Enter appends", {kEnter}, true, kExisting + "New\r\n", asked + "Append\n"},
      {"a appends", {'a'}, true, kExisting + "New\r\n", asked + "Append\n"},
      {"other keys are ignored", {'x', 'y', 'n', 'A'}, true, kExisting + "New\r\n", asked + "Append\n"},
      // Extended keys and mouse clicks (256 + buttons) are no letters, whatever their low byte.
      {"extended keys are ignored", {0x3B00, 256 + 'o', 256 + 13, kEnter}, true, kExisting + "New\r\n",
       asked + "Append\n"},
      {"o then y overwrites", {'O', 'q', 'Y'}, true, "New\r\n", asked + "Are you sure? [n/y/Esc] Overwrite\n"},
      {"o then Esc aborts", {'o', kEsc}, false, kExisting, asked + "Are you sure? [n/y/Esc] Abort!\n\n"},
      {"o then n stops", {'o', 'n'}, false, kExisting, asked + "Are you sure? [n/y/Esc] \n\n"},
      {"Esc aborts", {kEsc}, false, kExisting, asked + "Abort!\n\n"},
      {"no key to be had", {}, false, kExisting, asked + "Abort!\n\n"},
  };
  for (const Answer& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.state.outputName = h.dir / "out.tag";
    writeFile(h.state.outputName, kExisting);
    h.console.keys.assign(row.keys.begin(), row.keys.end());
    EXPECT_EQ(openOutputFile(h.state), row.goesOn);
    if (row.goesOn) writeOutputLine(h.state, "New");
    // Lets go of the output before the file is read back.
    h.state.output.reset();
    EXPECT_EQ(readFile(h.state.outputName), row.fileAfter);
    EXPECT_TRUE(h.console.shows(row.shownTail)) << h.console.transcript;
  }
}

TEST(OpenOutputFile, AppendingMakesTheExistingLinesKnown) {
  Harness h;
  h.state.outputName = h.dir / "out.tag";
  writeFile(h.state.outputName, kExisting);
  h.console.keys = {kEnter};
  ASSERT_TRUE(openOutputFile(h.state));
  // Known lines are kept in upper case without their spaces, so "Old tag" is found as OLDTAG.
  EXPECT_EQ(h.state.seen.count("OLDTAG"), 1u);
  // The tag line services show a "%" line like any other: it is known too.
  EXPECT_EQ(h.state.seen.count("%COMMENTLINE"), 1u);
  // The "..." line leaves nothing to compare and must not be stored as an empty key, so three
  // lines in the file give two entries.
  EXPECT_EQ(h.state.seen.count(""), 0u);
  EXPECT_EQ(h.state.seen.size(), 2u);
  std::string upper = h.state.outputName;
  // The messages show the whole path in upper case, directories included. The cast to unsigned
  // char is needed because toupper is undefined for negative values other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(h.console.shows("\xFE The file " + upper + " already exists!\n"));
  EXPECT_TRUE(h.console.shows("\xFE Ok. Reading taglines from " + upper + ".  "));
}

TEST(OpenOutputFile, AutoAppendAsksNothing) {
  Harness h;
  h.state.autoAppend = true;
  h.state.outputName = h.dir / "out.tag";
  writeFile(h.state.outputName, kExisting);
  ASSERT_TRUE(openOutputFile(h.state));
  writeOutputLine(h.state, "New");
  // The output is still open here, so the line must have reached the file by the time
  // writeOutputLine returns.
  EXPECT_EQ(readFile(h.state.outputName), kExisting + "New\r\n");
  EXPECT_EQ(h.state.seen.count("OLDTAG"), 1u);
  EXPECT_FALSE(h.console.shows("Overwrite"));
  EXPECT_TRUE(h.console.shows("\xFE AutoAppend: Reading taglines from "));
}

TEST(OpenOutputFile, WithoutATerminalTheDefaultAppends) {
  Harness h;
  h.console.isInteractive = false;
  h.console.keys = {'o', 'y'};  // never read
  h.state.outputName = h.dir / "out.tag";
  writeFile(h.state.outputName, kExisting);
  ASSERT_TRUE(openOutputFile(h.state));
  writeOutputLine(h.state, "New");
  EXPECT_EQ(readFile(h.state.outputName), kExisting + "New\r\n");
  EXPECT_TRUE(h.console.shows("[o/A/Esc] : Append (no terminal: default)\n"));
  // Both keys are still queued: had they been read, o and y would have overwritten the file.
  EXPECT_EQ(h.console.keys.size(), 2u);
}

// Whatever the existing file's last line ends in, the first appended line
// starts a line of its own and every old byte stays.
TEST(OpenOutputFile, AppendingStartsOnALineOfItsOwn) {
  struct Row {
    const char* label;
    std::string before;
    // Only the missing part of a line end is added: nothing after "\n", a lone "\n" after "\r",
    // and "\r\n" after text or blanks. An empty file gets nothing in front, so it does not start
    // with a blank line.
    std::string after;  // once "New" was appended
  };
  const Row rows[] = {
      {"CR LF", "Old tag\r\n", "Old tag\r\nNew\r\n"},
      {"LF only", "Old tag\n", "Old tag\nNew\r\n"},
      {"no line end", "Old warm monitor.", "Old warm monitor.\r\nNew\r\n"},
      {"cut after the CR", "Old tag\r", "Old tag\r\nNew\r\n"},
      {"blank last line without end", "Old tag\r\n   ", "Old tag\r\n   \r\nNew\r\n"},
      {"empty file", "", "New\r\n"},
  };
  for (const Row& row : rows) {
    // Both ways to append must treat the last line alike, so each row runs once with the question
    // answered by Enter and once with AutoAppend.
    for (bool autoAppend : {false, true}) {
      SCOPED_TRACE(std::string(row.label) + (autoAppend ? ", AutoAppend" : ", Enter"));
      Harness h;
      h.state.autoAppend = autoAppend;
      h.state.outputName = h.dir / "out.tag";
      writeFile(h.state.outputName, row.before);
      h.console.keys = {kEnter};
      ASSERT_TRUE(openOutputFile(h.state));
      writeOutputLine(h.state, "New");
      h.state.output.reset();
      EXPECT_EQ(readFile(h.state.outputName), row.after);
    }
  }
}

TEST(OpenOutputFile, NewFileIsCreatedWithoutAQuestion) {
  Harness h;
  h.state.outputName = h.dir / "NEW.TAG";
  ASSERT_TRUE(openOutputFile(h.state));
  writeOutputLine(h.state, "First");
  EXPECT_EQ(readFile(h.state.outputName), "First\r\n");
  EXPECT_EQ(h.console.transcript, "");
}

TEST(OpenOutputFile, UnusableNameEndsTheRun) {
  Harness h;
  // The first name lies in a directory that does not exist, the second is itself a directory.
  for (std::string name : {h.dir / "no/such/dir/OUT.TAG", h.dir.path()}) {
    SCOPED_TRACE(name);
    h.state.outputName = name;
    // Both names share one Harness and the whole transcript is compared below, so the first name's
    // message must be cleared.
    h.console.transcript.clear();
    try {
      openOutputFile(h.state);
      // Reached only when no ExitRequest was thrown. ADD_FAILURE does not leave the test, so the
      // other name is still tried.
      ADD_FAILURE() << "the run goes on";
    } catch (const ExitRequest& e) {
      EXPECT_EQ(e.code, kExitCannotOpenFile);
    }
    // Here the name is shown as given, not in upper case as in the messages about an existing
    // file.
    EXPECT_EQ(h.console.transcript, "\xFE Error: could not open file " + name + "\n");
  }
}

}  // namespace
}  // namespace harvelt
