// The tag file changes of the manager against fixture files, byte for byte,
// and with a failure injected at every write of each rewrite.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file_fault_support.hpp"
#include <sys/stat.h>

#include "platform/testing/temp_dir.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"

namespace pyxlet {
namespace {

using platform::test::FaultyOps;
using platform::test::readFile;
using platform::test::writeFile;

// Checks the functions that change a tag file by comparing the whole file with the expected bytes
// after each change. A test writes file_, names a line by its TagEntry (1-based byte position and
// length without the line end), runs the change and reads the file back. lines(), positionOf() and
// lengthOf() describe the same numbered fixture and have to agree with each other. FaultyOps
// stands in for the system's file calls and makes a chosen one fail; filesInDir() then shows
// whether a temporary copy was left behind. The last tests cover odd files and paging backwards.
class TagEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = (dir_ / "TAGS.TAG").string();
  }
  // Counts every directory entry, so 1 means the tag file stands alone, provided the test has
  // created nothing else there.
  size_t filesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
  std::string file_;
};

std::string lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "Tag line number " + std::to_string(i) + "\r\n";
  return s;
}

// 1-based position of a line in lines(1, n).
uint32_t positionOf(int line) { return static_cast<uint32_t>(lines(1, line - 1).size() + 1); }
uint16_t lengthOf(int line) { return static_cast<uint16_t>(("Tag line number " + std::to_string(line)).size()); }
// The page entry of a line of lines(1, n), with the text the file holds.
TagEntry lineEntry(int line) { return TagEntry{"Tag line number " + std::to_string(line), positionOf(line), lengthOf(line)}; }

// Two lines count as the same when their keys are equal. Spaces and the marks shown are dropped
// and letters become capitals, but a tab stays, and a line of spaces alone has an empty key.
TEST(TagDupKey, NormalisesCaseBlanksAndMarks) {
  struct Row {
    const char* text;
    const char* key;
  } rows[] = {
      {"it's fine!", "ITSFINE"},
      {"  Its fine  ", "ITSFINE"},
      {"(A) \"b\", c: d? e-f.", "ABCDEF"},
      {"   ", ""},
      {"tab\there", "TAB\tHERE"},
  };
  for (const Row& r : rows) EXPECT_EQ(dupKey(r.text), r.key) << "row " << r.text;
}

TEST_F(TagEdit, AddRefusesADuplicateThatDiffersInCaseBlanksAndMarks) {
  const std::string before = "One\r\nIts fine\r\nThree\r\n";
  writeFile(file_, before);
  const AddOutcome outcome = checkAndAdd(file_, "it's fine!", {});
  EXPECT_EQ(outcome.result, AddResult::Duplicate);
  EXPECT_EQ(readFile(file_), before);
}

// The duplicate check finds the line whatever ends it and wherever it lies
// in the file (also across the reader's 128 KiB blocks), and only a whole line.
TEST_F(TagEdit, AddFindsADuplicateByItsWholeLineAnywhere) {
  const std::string filler = lines(1, 60000);  // about 1.3 MB
  // With a shorter filler the search for a line end below would find none, and npos + 1 would wrap
  // to 0 and leave that row without its leading lines.
  ASSERT_GT(filler.size(), 1u << 20);
  const size_t cut = (1u << 20) - 4;  // the duplicate straddles the first block's end
  const std::string atBlockEnd = filler.substr(0, filler.find('\n', cut - 30) + 1);
  // The refusals of a match matter as much as the matches. "Its" CR "fine" is two lines with the
  // keys ITS and FINE, and the line with 70000 blanks would have the key ITSFINE if its length did
  // not rule it out as a tag line.
  struct Row {
    const char* name;
    std::string file;
    bool duplicate;
  } rows[] = {
      {"after a lone CR", "One\rIts fine\rThree", true},
      {"after an LF alone", "One\nIts fine\nThree\n", true},
      {"last line without line end", "One\r\nIT'S FINE", true},
      {"across a block boundary (1 MiB)", atBlockEnd.substr(0, cut - 3) + "\r\nIt's fine\r\n" + filler, true},
      {"after a megabyte", filler + "its fine\r\n", true},
      {"a longer line that starts with it", "Its fine today\r\n", false},
      {"a shorter line", "Its fin\r\n", false},
      {"the text inside a line", "Well its fine\r\n", false},
      {"split by a lone CR", "Its\rfine\r\n", false},
      {"a line too long for a tag line", "Its fine" + std::string(70000, ' ') + "\r\n", false},
  };
  for (const Row& r : rows) {
    // Written anew for each row, because a row that ends in Added has changed the file.
    writeFile(file_, r.file);
    const AddOutcome outcome = checkAndAdd(file_, "it's fine!", {});
    EXPECT_EQ(outcome.result, r.duplicate ? AddResult::Duplicate : AddResult::Added) << r.name;
  }
}

TEST_F(TagEdit, AddAppendsTheLineWithoutTrailingBlanksAndGivesItsPosition) {
  writeFile(file_, "One\r\nTwo\r\n");
  std::vector<int> cells;
  const AddOutcome outcome = checkAndAdd(file_, "New one   ", [&](int c) { cells.push_back(c); });
  ASSERT_EQ(outcome.result, AddResult::Added);
  EXPECT_EQ(readFile(file_), "One\r\nTwo\r\nNew one\r\n");
  // The two old lines take 5 bytes each, so the new one starts at byte 11; its length of 7 shows
  // that the three blanks were cut before it was measured.
  EXPECT_EQ(outcome.entry.position, 11u);
  EXPECT_EQ(outcome.entry.length, 7u);
  ASSERT_FALSE(cells.empty());
  // The last value reported is 50 even for a file this small, so a caller can rely on it as the
  // full length of its progress display.
  EXPECT_EQ(cells.back(), 50);
}

TEST_F(TagEdit, AddToAFileWithoutFinalLineEndStartsANewLine) {
  writeFile(file_, "One\r\nTwo");
  const AddOutcome outcome = checkAndAdd(file_, "Three", {});
  ASSERT_EQ(outcome.result, AddResult::Added);
  EXPECT_EQ(readFile(file_), "One\r\nTwo\r\nThree\r\n");
  // The file has 8 bytes and no final line end. The missing CR LF becomes bytes 9 and 10, and
  // without it the file would end in "TwoThree".
  EXPECT_EQ(outcome.entry.position, 11u);
}

TEST_F(TagEdit, AddThatFailsAtAWriteLeavesNoPartialLine) {
  const std::string before = lines(1, 3);
  // Whichever of the first two file calls fails, the add has to report the error and leave the old
  // bytes, with no half-written line and no stray line end.
  for (int failAt = 1; failAt <= 2; ++failAt) {
    writeFile(file_, before);
    FaultyOps faults(failAt);
    const AddOutcome outcome = checkAndAdd(file_, "Fresh line", {}, faults.ops());
    EXPECT_EQ(outcome.result, AddResult::Failed) << "failing call " << failAt;
    EXPECT_EQ(outcome.error, ENOSPC) << "failing call " << failAt;
    EXPECT_EQ(readFile(file_), before) << "failing call " << failAt;
  }
}

TEST_F(TagEdit, EditOfTheThirdOfFiveMovesItToTheEnd) {
  writeFile(file_, lines(1, 5));
  TagEntry entry = lineEntry(3);
  ASSERT_EQ(replaceTagLine(file_, entry, "Changed third  "), 0);
  const std::string expected = lines(1, 2) + lines(4, 5) + "Changed third\r\n";
  EXPECT_EQ(readFile(file_), expected);
  // The 15 is the new text of 13 characters plus CR LF. Four lines of 19 bytes stay in front of
  // it, so the entry now points to byte 77; the caller's entry is updated in place because the
  // line has moved.
  EXPECT_EQ(entry.position, static_cast<uint32_t>(expected.size() - 15 + 1));
  EXPECT_EQ(entry.length, 13u);
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(TagEdit, DeleteOfTheLastLineWithoutLineEndCutsTheLineAndTwoBytes) {
  writeFile(file_, "First\r\nSecond\r\nLast");
  ASSERT_EQ(removeTagLine(file_, TagEntry{"Last", 16, 4}), 0);
  // "Last" has no line end of its own to remove, so the CR LF before it at bytes 14 and 15 goes
  // instead, and the file again ends without one.
  EXPECT_EQ(readFile(file_), "First\r\nSecond");
}

TEST_F(TagEdit, DeleteOfAMiddleLine) {
  writeFile(file_, lines(1, 4));
  ASSERT_EQ(removeTagLine(file_, lineEntry(2)), 0);
  EXPECT_EQ(readFile(file_), lines(1, 1) + lines(3, 4));
}

TEST_F(TagEdit, MoveUpOfThe500thLinePutsItFirstAndKeepsTheRestAndTheLength) {
  const std::string before = lines(1, 600);
  ASSERT_GT(before.size(), 4096u);
  writeFile(file_, before);
  int lastCells = -1;
  ASSERT_EQ(moveTagLineToTop(file_, lineEntry(500), [&](int c) { lastCells = c; }),
            0);
  const std::string after = readFile(file_);
  EXPECT_EQ(after, lines(500, 500) + lines(1, 499) + lines(501, 600));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_GT(lastCells, 0);
}

TEST_F(TagEdit, ReadTagLineAtGivesTheFileTextWithItsMacros) {
  writeFile(file_, "Hi @F there\r\nNext\n");
  // The entry's text is empty on purpose: the result can come from the file alone, and @F is
  // returned unexpanded.
  EXPECT_EQ(readTagLineAt(file_, TagEntry{"", 1, 11}), "Hi @F there");
  EXPECT_EQ(readTagLineAt(file_, TagEntry{"", 14, 4}), "Next");
}

// Each rewrite with a failure at its Nth file call, for every N a clean run
// makes: the tag file is the old one or the new one, and no temporary file
// is left beside it.
TEST_F(TagEdit, EveryRewriteFailingAtAnyCallLeavesTheOldOrTheNewFile) {
  const std::string before = lines(1, 40);
  struct Op {
    const char* name;
    std::function<int(platform::FileOps)> run;
    std::string after;
  };
  const std::vector<Op> ops = {
      {"delete", [&](platform::FileOps o) { return removeTagLine(file_, lineEntry(7), o); },
       lines(1, 6) + lines(8, 40)},
      {"edit", [&](platform::FileOps o) {
         // A fresh entry for every run, since replaceTagLine() changes the entry it is given and a
         // second run would start from the wrong position.
         TagEntry e = lineEntry(7);
         return replaceTagLine(file_, e, "Seven", o);
       },
       lines(1, 6) + lines(8, 40) + "Seven\r\n"},
      {"move up", [&](platform::FileOps o) {
         return moveTagLineToTop(file_, lineEntry(30), {}, o);
       },
       lines(30, 30) + lines(1, 29) + lines(31, 40)},
  };
  for (const Op& op : ops) {
    writeFile(file_, before);
    // The run without a fault both proves the expected result and counts the file calls, which
    // sets the upper bound of the loop below.
    FaultyOps clean;
    ASSERT_EQ(op.run(clean.ops()), 0) << op.name;
    ASSERT_EQ(readFile(file_), op.after) << op.name;
    for (int failAt = 1; failAt <= clean.calls(); ++failAt) {
      writeFile(file_, before);
      FaultyOps faults(failAt);
      const int error = op.run(faults.ops());
      const std::string now = readFile(file_);
      // The return value has to match the file: an error means the old bytes, and 0 means the
      // complete new ones, even if a call failed on the way.
      if (error) {
        EXPECT_EQ(now, before) << op.name << ", failing call " << failAt;
      } else {
        EXPECT_EQ(now, op.after) << op.name << ", failing call " << failAt;
      }
      EXPECT_EQ(filesInDir(), 1u) << op.name << ", failing call " << failAt;
    }
  }
}

// One change with the file before and after it. run takes the path, the file calls and the report
// as arguments, so a case captures nothing from the fixture and can be built outside a test.
struct RewriteCase {
  const char* name;
  std::string before;
  std::function<int(const std::string&, platform::FileOps, RewriteReport*)> run;
  std::string after;
};

// Large enough that the copies take several 64 KiB blocks.
std::vector<RewriteCase> rewriteCases() {
  return {
      {"delete of a middle line", lines(1, 6000),
       [](const std::string& f, platform::FileOps o, RewriteReport* r) { return removeTagLine(f, lineEntry(7), o, r); },
       lines(1, 6) + lines(8, 6000)},
      {"delete of the last line without line end", "First\r\nSecond\r\nLast",
       [](const std::string& f, platform::FileOps o, RewriteReport* r) {
         return removeTagLine(f, {"Last", 16, 4}, o, r);
       },
       "First\r\nSecond"},
      {"edit of the third of five", lines(1, 5),
       [](const std::string& f, platform::FileOps o, RewriteReport* r) {
         TagEntry e = lineEntry(3);
         return replaceTagLine(f, e, "Changed third  ", o, r);
       },
       lines(1, 2) + lines(4, 5) + "Changed third\r\n"},
      {"edit to a longer line", lines(1, 6000),
       [](const std::string& f, platform::FileOps o, RewriteReport* r) {
         TagEntry e = lineEntry(2);
         return replaceTagLine(f, e, std::string(100, 'L'), o, r);
       },
       lines(1, 1) + lines(3, 6000) + std::string(100, 'L') + "\r\n"},
      {"move up of the 5000th line", lines(1, 6000),
       [](const std::string& f, platform::FileOps o, RewriteReport* r) {
         // This line starts at byte 108872, beyond the first 64 KiB, so the part that has to shift
         // down is itself longer than one block.
         return moveTagLineToTop(f, lineEntry(5000), {}, o, r);
       },
       lines(5000, 5000) + lines(1, 4999) + lines(5001, 6000)},
      {"move up of a line ending in LF alone", "One\r\nTwo\nThree\r\n",
       [](const std::string& f, platform::FileOps o, RewriteReport* r) {
         // The line gets CR LF at the top although it ended in LF, so the file grows by one byte,
         // from 16 to 17.
         return moveTagLineToTop(f, {"Two", 6, 3}, {}, o, r);
       },
       "Two\r\nOne\r\nThree\r\n"},
      {"move up of the last line without line end", "One\r\nTwo\r\nLast",
       [](const std::string& f, platform::FileOps o, RewriteReport* r) {
         // The moved line gains a line end and "Two", now last, loses its own, so the file keeps
         // its 14 bytes and still ends without CR LF.
         return moveTagLineToTop(f, {"Last", 11, 4}, {}, o, r);
       },
       "Last\r\nOne\r\nTwo"},
  };
}

// Without room for the new copy (a full disk or a quota), or with any other
// failure of its first write, the change is refused: the file stays as it
// was and nothing is left beside it. The report tells the room the copy
// needs, the size of the changed file.
TEST_F(TagEdit, WithoutRoomForTheCopyTheChangeIsRefusedAndTheFileStays) {
  for (const RewriteCase& c : rewriteCases()) {
    writeFile(file_, c.before);
    RewriteReport clean;
    // The clean run comes first to show that copyBytes equals the size of the finished file, the
    // value the failing runs are compared with.
    ASSERT_EQ(c.run(file_, platform::FileOps::system(), &clean), 0) << c.name;
    ASSERT_EQ(readFile(file_), c.after) << c.name;
    EXPECT_EQ(clean.copyBytes, c.after.size()) << c.name;
    for (const int error : {ENOSPC, EDQUOT, EIO}) {
      writeFile(file_, c.before);
      FaultyOps firstWrite(1, error);
      RewriteReport report;
      EXPECT_EQ(c.run(file_, firstWrite.ops(), &report), error) << c.name << ", errno " << error;
      // A full disk and an exceeded quota both count as lack of room; an I/O error is refused in
      // the same way but is not reported as such.
      EXPECT_EQ(noRoomForCopy(error), error != EIO);
      EXPECT_EQ(readFile(file_), c.before) << c.name << ", errno " << error;
      // The size is right although the first write failed, so the report has to be filled in
      // before any copying starts.
      EXPECT_EQ(report.copyBytes, c.after.size()) << c.name << ", errno " << error;
      EXPECT_EQ(filesInDir(), 1u) << c.name << ", errno " << error;
    }
  }
}

// Tag files come from strangers: a FIFO or a directory in the tag file's
// place, a huge line, NUL bytes and lone CRs neither hang nor crash.
TEST_F(TagEdit, HostileFilesAreRefusedOrReadWithinBounds) {
  const std::string fifo = (dir_ / "FIFO.TAG").string();
  // Nothing opens the other end of the FIFO, so an ordinary blocking open for reading would wait
  // forever and hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(loadTagPage(fifo, 1));
  EXPECT_FALSE(findTagLines(fifo, "X", 1, {}));
  EXPECT_EQ(checkAndAdd(fifo, "new", {}).result, AddResult::Failed);
  EXPECT_NE(removeTagLine(fifo, {"", 1, 1}), 0);
  const std::string folder = (dir_ / "DIR.TAG").string();
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(loadTagPage(folder, 1));
  EXPECT_NE(moveTagLineToTop(folder, {"", 1, 1}, {}), 0);

  const std::string huge = std::string(10 * 1024 * 1024, 'h');
  using namespace std::string_literals;
  // The s suffix keeps the NUL byte in the string; a plain literal converted to std::string would
  // end at "Af".
  writeFile(file_, "Before\r\n"s + huge + "\r\nAf\0ter\rLone\r\n"s);
  auto page = loadTagPage(file_, 1);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->entries.size(), 3u);
  EXPECT_EQ(page->entries[0].text, "Before");
  EXPECT_EQ(page->entries[1].text, std::string("Af\0ter", 6));
  // "Before" with its line end takes 8 bytes, then come the huge line and its CR LF. That line
  // yields no entry, but its bytes still count in the positions after it.
  EXPECT_EQ(page->entries[1].position, 8u + huge.size() + 2 + 1);
  EXPECT_EQ(page->entries[2].text, "Lone");
  auto found = findTagLines(file_, "LONE", 1, {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->entries.size(), 1u);
  EXPECT_EQ(found->entries[0].position, page->entries[2].position);
  EXPECT_EQ(checkAndAdd(file_, "AF\0TER"s, {}).result, AddResult::Duplicate);
  EXPECT_EQ(moveTagLineToTop(file_, {"Before", 1, 6}, {}), 0);
  // Moving the line that is already first succeeds and keeps the size; the 7 and 6 are the last
  // two lines with their ends, CR and CR LF.
  EXPECT_EQ(readFile(file_).size(), 8u + huge.size() + 2 + 7 + 6);
}

TEST_F(TagEdit, PagesGoBackByElevenLineEnds) {
  writeFile(file_, lines(1, 40));
  // The first page holds ten lines, nine of 19 bytes and one of 20, so the rest starts at byte
  // 192. Paging back stops there.
  const uint64_t rest = positionOf(11);
  // From the page of lines 31-40 back ten lines: 21-30.
  auto back = previousPageStart(file_, positionOf(31), rest);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->start, positionOf(21));
  EXPECT_FALSE(back->belowRest);
  auto last = lastPageStart(file_, rest);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->start, positionOf(31));
  // From the page of lines 15-24 the eleventh line end lies in the Top 10.
  back = previousPageStart(file_, positionOf(15), rest);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->start, rest);
  EXPECT_TRUE(back->belowRest);
}

}  // namespace
}  // namespace pyxlet
