// The tag file sort through a plain observer, without a screen: what it
// tells, in which order and with which figures, worked out from the sort's
// rules (runs of the run size in file order, each line that repeats the
// one before in a sorted run dropped, the rest dropped in the merge).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "file_fault_support.hpp"
#include "platform/atomic_file.hpp"
#include "platform/work_lock.hpp"
#include "pyxlet/run/signals.hpp"
#include "pyxlet/tags/tag_sort.hpp"

namespace pyxlet {
namespace {

using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;

// Keeps the steps as words; the per-line calls are checked to count up by
// one and kept as their last figure.
struct Recorder final : TagSortProgress {
  std::vector<std::string> log;
  uint64_t lastRead = 0, lastWritten = 0, lastDuplicate = 0;
  int checkpoints = 0;
  bool countsInOrder = true;
  bool signalAtFirstCheckpoint = false;

  void note(std::string s) { log.push_back(std::move(s)); }
  void busy() override { note("busy"); }
  void memory(long runSize) override { note("memory " + std::to_string(runSize)); }
  void insufficientMemory() override { note("insufficient memory"); }
  void runStarted(int run, uint64_t linesRead) override {
    note("run " + std::to_string(run) + " after " + std::to_string(linesRead));
    lastWritten = 0;
  }
  void lineRead(uint64_t n) override { countsInOrder = countsInOrder && n == ++lastRead; }
  void readDone(uint64_t n) override { note("read " + std::to_string(n)); }
  void sortStarted() override { note("sort"); }
  void sortDone() override { note("sorted"); }
  void writeStarted() override { note("write"); }
  void lineWritten(uint64_t n) override { countsInOrder = countsInOrder && n == ++lastWritten; }
  void writeDone(uint64_t written, uint64_t duplicates) override {
    note("written " + std::to_string(written) + ", duplicates " + std::to_string(duplicates));
  }
  void duplicate(uint64_t n) override { countsInOrder = countsInOrder && n == ++lastDuplicate; }
  void mergeStarted(int runs) override { note("merge " + std::to_string(runs)); }
  void mergeDone(uint64_t duplicates) override { note("merged, duplicates " + std::to_string(duplicates)); }
  void done() override { note("done"); }
  void checkpoint() override {
    ++checkpoints;
    if (signalAtFirstCheckpoint) noteEndingSignal();
  }
};

size_t memoryFor(long n) { return 10240 + static_cast<size_t>(n) * 64; }

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

const std::vector<std::string> kTop = {"T10", "t9", "8", "7", "6", "5", "4", "3", "2", "1"};

// 25 lines after the Top 10, 18 of them distinct, in runs of 11: the first
// run holds two repeats of its own, the second one, the last none; four
// more (a, b, c, z) repeat lines of other runs.
std::vector<std::string> restLines() {
  return {"m", "c", "m", "a", "q", "c", "b", "z", "y", "x", "w",  // run 1: m, c repeated
          "v", "u", "t", "s", "v", "a", "b", "r", "p", "o", "n",  // run 2: v repeated; a, b from run 1
          "c", "z", "k"};                                          // run 3: c, z from run 1
}

TEST(TagSortProgress, ThreeRunsAndTheirMergeAsTheObserverSeesThem) {
  ScratchDir dir;
  const std::vector<std::string> rest = restLines();
  writeFile(dir.file("PYXLET.TAG"), crlf(kTop) + crlf(rest));
  Recorder r;
  TagSortOptions o;
  o.memoryBytes = memoryFor(11);
  const TagSortResult result = sortTagFile(r, "PYXLET.TAG", dir.path() + "/", o);

  const std::vector<std::string> expected = {
      "memory 11",
      "run 1 after 0", "read 11", "sort", "sorted", "write", "written 11, duplicates 2",
      "run 2 after 11", "read 22", "sort", "sorted", "write", "written 11, duplicates 3",
      "run 3 after 22", "read 25", "sort", "sorted", "write", "written 3, duplicates 3",
      "merge 3", "merged, duplicates 7",
      "done"};
  EXPECT_EQ(r.log, expected);
  EXPECT_TRUE(r.countsInOrder) << "every per-line figure counts up by one";
  EXPECT_EQ(r.lastRead, 25u);
  EXPECT_EQ(r.lastDuplicate, 7u);
  // After each run's sort begins and after each run is written, and before the final merge.
  EXPECT_GE(r.checkpoints, 7);
  EXPECT_EQ(result.outcome, TagSortResult::Outcome::Sorted);
  EXPECT_EQ(result.runs, 3);
  EXPECT_EQ(result.duplicates, 7u);
  std::set<std::string> distinct(rest.begin(), rest.end());
  std::vector<std::string> want = kTop;
  want.insert(want.end(), distinct.begin(), distinct.end());
  EXPECT_EQ(readFile(dir.file("PYXLET.TAG")), crlf(want));
}

TEST(TagSortProgress, TheWaysASortEndsEarly) {
  struct Row {
    const char* name;
    std::vector<std::string> lines;
    long runSize;
    bool holdLock;
    std::vector<std::string> log;
    TagSortResult::Outcome outcome;
  } rows[] = {
      {"nine lines: nothing to tell", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 11, false, {},
       TagSortResult::Outcome::TooFewLines},
      {"runs of ten lines are too short", restLines(), 10, false, {"memory 10", "insufficient memory"},
       TagSortResult::Outcome::InsufficientMemory},
      {"another sort holds the work file", restLines(), 11, true, {"busy"}, TagSortResult::Outcome::Busy},
  };
  for (const Row& row : rows) {
    ScratchDir dir;
    const std::string original = crlf(row.lines.size() < 10 ? row.lines : kTop) +
                                 (row.lines.size() < 10 ? "" : crlf(row.lines));
    writeFile(dir.file("PYXLET.TAG"), original);
    platform::WorkLock other;
    if (row.holdLock) {
      other = platform::WorkLock::take(platform::AtomicWriter::fixedTempPath(dir.file("PYXLET.TAG"), kTagSortWorkFile));
      ASSERT_TRUE(other.held()) << row.name;
    }
    Recorder r;
    TagSortOptions o;
    o.memoryBytes = memoryFor(row.runSize);
    EXPECT_EQ(sortTagFile(r, "PYXLET.TAG", dir.path() + "/", o).outcome, row.outcome) << row.name;
    EXPECT_EQ(r.log, row.log) << row.name;
    EXPECT_EQ(readFile(dir.file("PYXLET.TAG")), original) << row.name;
  }
}

// A hang-up seen at the first checkpoint ends the sort there: the tag file
// stays as it was.
TEST(TagSortProgress, AnEndingSignalStopsTheSortAtACheckpoint) {
  ScratchDir dir;
  const std::string original = crlf(kTop) + crlf(restLines());
  writeFile(dir.file("PYXLET.TAG"), original);
  Recorder r;
  r.signalAtFirstCheckpoint = true;
  TagSortOptions o;
  o.memoryBytes = memoryFor(11);
  EXPECT_THROW(sortTagFile(r, "PYXLET.TAG", dir.path() + "/", o), EndingSignal);
  forgetEndingSignal();
  EXPECT_EQ(r.checkpoints, 1);
  EXPECT_EQ(r.log.back(), "sort") << "the first checkpoint comes as the first run's sort begins";
  EXPECT_EQ(readFile(dir.file("PYXLET.TAG")), original);
}

}  // namespace
}  // namespace pyxlet
