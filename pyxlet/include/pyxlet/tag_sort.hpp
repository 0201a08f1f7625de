#pragma once
// The tag file sort (F2 in the tag line manager): the first ten lines stay in
// place, every other distinct non-empty line follows once, in ascending byte
// order. Files larger than memory are sorted in runs (PYXTEMP.nnn in the
// program directory) that one k-way merge joins; the result is written to the
// work file PYXTOP.TMP beside the tag file and renamed over it, so the tag
// file is never missing or half-written. Progress goes into the panel that
// the manager has drawn (rows 8 to 16 from column 25 to column 60, inside
// the panel's frame).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "pyxlet/trace.hpp"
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
  enum class Outcome { TooFewLines, InsufficientMemory, Sorted };
  Outcome outcome = Outcome::TooFewLines;
  long runSize = 0;         // records per run
  int runs = 0;             // runs read (those merged in one pass or a few)
  uint64_t linesRead = 0;   // lines after the first ten
  uint64_t duplicates = 0;  // lines dropped: repeats and empty lines
};

// Sorts the tag file (resolved without regard to case). A failure (the tag
// file cannot be read, a write or the rename fails) throws
// platform::RuntimeError with the BASIC error number; the tag file is then
// unchanged and no work or run file is left. An ending signal noticed during
// the work throws EndingSignal after the same clean-up.
TagSortResult sortTagFile(textui::Ui& ui, std::string_view tagFile, std::string_view programDir,
                          const TagSortOptions& options = {});

// The run size for a memory allowance: (bytes - 10240) \ 64, 0 below the
// reserve, at most 99 999 (the largest figure the progress panel has room for).
long tagSortRunSize(size_t memoryBytes);

}  // namespace pyxlet
