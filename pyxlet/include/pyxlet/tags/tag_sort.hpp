#pragma once
// The tag file sort (F2 in the tag line manager): the first ten lines stay in
// place, every other distinct non-empty line follows once, in ascending byte
// order. Files larger than memory are sorted in runs (PYXTEMP.nnn in the
// program directory) that one k-way merge joins; the result is written to the
// work file PYXTOP.TMP beside the tag file and renamed over it, so the tag
// file is never missing or half-written.
//
// A sort holds an advisory lock on its work file, and for a tag file outside
// the program directory also on PYXTOP.TMP there, which guards the run files
// (two mail directories may share one program directory). A second sort
// meanwhile is refused; once the lock can be taken no live sort owns the
// work files, so the next sort and the start-up sweep remove what a killed
// one left. The sort tells its progress to an observer; the manager's is
// the panel it has drawn (rows 8 to 16 from column 25 to column 60, inside
// the panel's frame).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/temp_sweep.hpp"
#include "pyxlet/run/trace.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

struct TagSortOptions {
  // The memory a sort may use: the records of one run, 64 bytes each, fit
  // into it after a reserve of 10240 bytes.
  size_t memoryBytes = size_t{64} << 20;
  platform::FileOps ops = platform::FileOps::system();  // every write, close and the rename
  Trace* trace = nullptr;                                 // records "Sort" while it runs
};

struct TagSortResult {
  enum class Outcome { TooFewLines, InsufficientMemory, Busy, Sorted };
  Outcome outcome = Outcome::TooFewLines;
  long runSize = 0;         // records per run
  int runs = 0;             // runs read (those merged in one pass or a few)
  uint64_t linesRead = 0;   // lines after the first ten
  uint64_t duplicates = 0;  // lines dropped: repeats and empty lines
};

// What a sort tells while it works, in this order: busy, or memory, then
// insufficientMemory, or for each run runStarted, lineRead per line,
// readDone, sortStarted, sortStep per partition, sortDone, writeStarted,
// lineWritten per line, writeDone; mergeStarted and mergeDone around a
// merge; done at the end. duplicate comes with each line dropped (the
// count so far), checkpoint at moments the progress may be shown (every
// 65 536 lines or steps and between the steps); after a checkpoint a
// hang-up or termination seen meanwhile ends the sort. Every call does
// nothing unless overridden.
class TagSortProgress {
 public:
  virtual ~TagSortProgress() = default;
  virtual void busy() {}  // another sort holds the work files
  virtual void memory(long /*runSize*/) {}
  virtual void insufficientMemory() {}
  virtual void runStarted(int /*run*/, uint64_t /*linesRead*/) {}
  virtual void lineRead(uint64_t /*linesRead*/) {}
  virtual void readDone(uint64_t /*linesRead*/) {}
  virtual void sortStarted() {}
  virtual void sortStep() {}
  virtual void sortDone() {}
  virtual void writeStarted() {}
  virtual void lineWritten(uint64_t /*written*/) {}  // lines of this run
  virtual void writeDone(uint64_t /*written*/, uint64_t /*duplicates*/) {}
  virtual void duplicate(uint64_t /*duplicates*/) {}
  virtual void mergeStarted(int /*runs*/) {}  // runs read so far
  virtual void mergeDone(uint64_t /*duplicates*/) {}
  virtual void done() {}
  virtual void checkpoint() {}
};

// Sorts the tag file (resolved without regard to case). A failure (the tag
// file cannot be read, a write or the rename fails) throws
// platform::RuntimeError with the BASIC error number; the tag file is then
// unchanged and no work or run file is left. An ending signal noticed during
// the work throws EndingSignal after the same clean-up.
TagSortResult sortTagFile(TagSortProgress& progress, std::string_view tagFile, std::string_view programDir,
                          const TagSortOptions& options = {});
// The same with the progress in the manager's panel.
TagSortResult sortTagFile(textui::Ui& ui, std::string_view tagFile, std::string_view programDir,
                          const TagSortOptions& options = {});

inline constexpr std::string_view kTagSortWorkFile = "PYXTOP.TMP";

// Whether a name is one of the sort's run files: "PYXTEMP." and three digits,
// in any case.
bool tagSortRunFile(std::string_view name);

// What the start-up sweep removes of sorts that were killed: PYXTOP.TMP and
// the run files in the program directory, PYXTOP.TMP beside the tag files
// in the other directories given; each only while no sort holds it.
std::vector<platform::LockedWorkFiles> tagSortWorkFiles(const std::string& programDir,
                                                        const std::vector<std::string>& tagDirs);

// The run size for a memory allowance: (bytes - 10240) \ 64, 0 below the
// reserve, at most 99 999 (the largest figure the progress panel has room for).
long tagSortRunSize(size_t memoryBytes);

}  // namespace pyxlet
