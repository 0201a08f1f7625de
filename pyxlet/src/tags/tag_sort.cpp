#include "pyxlet/tags/tag_sort.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/ascii.hpp"
#include "platform/dos_error.hpp"
#include "platform/path.hpp"
#include "platform/runtime_error.hpp"
#include "platform/work_lock.hpp"
#include "pyxlet/run/signals.hpp"
#include "tag_sort_parts.hpp"

namespace pyxlet {
namespace {

using tag_sort::LineChunks;
using tag_sort::LineRef;

constexpr size_t kReserve = 10240;
constexpr size_t kRecordBytes = 64;  // what one line of a run is allowed
constexpr long kMinRunSize = 11;
constexpr int kTopLines = 10;
constexpr size_t kRefBytes = sizeof(LineRef);
constexpr size_t kMinLineBuffer = size_t{1} << 20;
constexpr size_t kMinMergeBuffer = 4096, kMaxMergeBuffer = size_t{1} << 20;
constexpr int kMergeOutput = 999;  // the file a merge of many runs goes through
constexpr int kMaxRunFiles = 998;
constexpr std::string_view kWorkName = kTagSortWorkFile;
constexpr std::string_view kRunPrefix = "PYXTEMP.";

// The progress panel: texts at column 25 of rows 8 to 16, numbers at column 50.
// The manager's frame has its inner double line at column 61: nothing the sort
// writes goes beyond column 60.
constexpr textui::Colours kPanel{0, 7};
constexpr int kTextCol = 25, kNumberCol = 50, kLastCol = 60;
constexpr int kMemoryRow = 8, kRunRow = 9, kReadRow = 10, kSortRow = 11, kWriteRow = 12;
constexpr int kMergeRow = 14, kDuplicateRow = 15, kDoneRow = 16;
constexpr int kBarCol = 36, kBarCells = 20;
// The largest run size whose figure keeps "Memory for ... lines per sort run."
// inside the panel.
constexpr long kMaxRunSize = 99999;
constexpr unsigned kShowEvery = 4096;       // lines between updates of the numbers
constexpr unsigned kPresentEvery = 65536;   // lines between showing the screen

std::string number(uint64_t n) { return " " + std::to_string(n); }

[[noreturn]] void fail(int err) {
  throw platform::RuntimeError{platform::dosErrorFromErrno(err ? err : EIO), "Sort"};
}

class Panel {
 public:
  explicit Panel(textui::Ui& ui) : ui_(ui) {}
  void text(int row, std::string_view s) { put(row, kTextCol, s); }
  void value(int row, uint64_t n) { put(row, kNumberCol, number(n)); }
  void value(int row, std::string_view s) { put(row, kNumberCol, s); }
  void clearRow(int row) { text(row, std::string(kLastCol - kTextCol + 1, ' ')); }
  // The sorting bar grows to 20 cells and shrinks back, one step a partition.
  void barStep() {
    barLength_ += barGrowing_ ? 1 : -1;
    if (barLength_ >= kBarCells) barGrowing_ = false;
    if (barLength_ <= 1) barGrowing_ = true;
    textui::printAt(ui_, kSortRow, kBarCol, std::string(static_cast<size_t>(barLength_), '\xB2') + " ", kPanel);
    if (++barSteps_ % kPresentEvery == 0) show();
  }
  void clearBar() {
    textui::printAt(ui_, kSortRow, kBarCol, std::string(kBarCells, ' '), kPanel);
    barLength_ = 0;
    barGrowing_ = true;
  }
  void duplicate(uint64_t count) {
    if (count == 1) {
      text(kDuplicateRow, "Removed duplicates ......");
      value(kDuplicateRow, count);
    }
  }
  // Shows the screen; a hang-up or termination seen meanwhile ends the sort.
  void show() {
    textui::present(ui_);
    if (endingSignalSeen()) throw EndingSignal{};
  }
  textui::Ui& ui() { return ui_; }

 private:
  // Cut at the panel's last column, so that the frame stays whole.
  void put(int row, int col, std::string_view s) {
    textui::printAt(ui_, row, col, s.substr(0, static_cast<size_t>(kLastCol - col + 1)), kPanel);
  }
  textui::Ui& ui_;
  int barLength_ = 0;
  bool barGrowing_ = true;
  uint64_t barSteps_ = 0;
};

// Closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The run files PYXTEMP.001 ... in the program directory; whatever exists
// of them is removed on every way out of the sort.
class RunFiles {
 public:
  RunFiles(std::string dir, const platform::FileOps& ops) : dir_(std::move(dir)), ops_(ops) {}
  ~RunFiles() { removeAll(); }
  void removeAll() {
    for (const std::string& p : made_) ::unlink(p.c_str());
    made_.clear();
  }
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  std::string path(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "PYXTEMP.%03d", n);
    std::string p = platform::resolveForCreate(platform::joinPath(dir_, name));
    if (std::find(made_.begin(), made_.end(), p) == made_.end()) made_.push_back(p);
    return p;
  }
  void remove(int n) {
    const std::string p = path(n);
    ::unlink(p.c_str());
  }
  void rename(int from, int to) {
    const std::string a = path(from), b = path(to);
    if (ops_.rename(a.c_str(), b.c_str()) != 0) fail(errno);
  }

 private:
  std::string dir_;
  const platform::FileOps& ops_;
  std::vector<std::string> made_;
};

// Counts lines through a long step and keeps the numbers on the screen.
struct Ticker {
  Panel& panel;
  int row;
  uint64_t count = 0;
  void tick() {
    ++count;
    if (count % kShowEvery == 0) {
      panel.value(row, count);
      if (count % kPresentEvery == 0) panel.show();
    }
  }
  void done() { panel.value(row, count); }
};

bool sameDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The sort's locks (see tag_sort.hpp): its work file beside the tag file and,
// for a tag file elsewhere, PYXTOP.TMP in the program directory, which guards
// the run files. Each is removed when the sort ends, unless it became the
// tag file. Busy: another sort holds one of them; nothing may be touched.
struct SortLocks {
  platform::WorkLock work, runs;
  bool busy = false;
};

SortLocks lockWorkFiles(const std::string& tagPath, const std::string& programDir) {
  SortLocks locks;
  auto take = [&](const std::string& path, platform::WorkLock& lock) {
    lock = platform::WorkLock::take(path);
    if (lock.status() == platform::WorkLock::Status::Busy) locks.busy = true;
    else if (!lock.held()) fail(lock.error());
    else lock.removeWhenReleased();
    return lock.held();
  };
  const std::string workPath = platform::AtomicWriter::fixedTempPath(tagPath, kWorkName);
  if (!take(workPath, locks.work)) return locks;
  if (!sameDirectory(platform::directoryOf(workPath), programDir.empty() ? "." : programDir))
    take(platform::resolveForCreate(platform::joinPath(programDir, kWorkName)), locks.runs);
  return locks;
}

// Run files a killed sort left in the program directory: while the locks are
// held no other sort owns any.
void removeStaleRunFiles(const std::string& programDir) {
  for (const std::string& name : platform::listMatching(programDir, "PYXTEMP.*", platform::EntryFilter::File))
    if (tagSortRunFile(name)) ::unlink(platform::joinPath(programDir, name).c_str());
}

// Opens the tag file for reading: a regular file only (a FIFO would hang,
// a directory cannot be read).
int openTagFile(std::string_view tagFile, std::string& path) {
  std::optional<std::string> found = platform::resolveExisting(tagFile);
  if (!found) fail(ENOENT);
  path = *found;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(errno);
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    fail(err);
  }
  ::fcntl(fd, F_SETFL, O_RDONLY);  // blocking reads from here on
  return fd;
}

// How many run files may be open at once in a merge, beside the tag file,
// the work file and the terminal.
int runFileLimit() {
  struct rlimit rl;
  if (::getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return kMaxRunFiles;
  const long spare = static_cast<long>(rl.rlim_cur) - 32;
  return static_cast<int>(std::clamp<long>(spare, 2, kMaxRunFiles));
}

// Merges the run files 1..count into the sink.
void mergeRuns(RunFiles& files, int count, tag_sort::LineSink& out, size_t budget, Panel& panel,
               uint64_t& duplicates) {
  const size_t each =
      std::clamp(budget / static_cast<size_t>(count + 1), kMinMergeBuffer, kMaxMergeBuffer);
  std::vector<Fd> fds(static_cast<size_t>(count));
  std::vector<std::unique_ptr<LineChunks>> readers;
  std::vector<LineChunks*> inputs;
  for (int n = 1; n <= count; ++n) {
    const std::string p = files.path(n);
    Fd& fd = fds[static_cast<size_t>(n - 1)];
    fd.fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd.fd < 0) fail(errno);
    readers.push_back(std::make_unique<LineChunks>(fd.fd, each, false));
    inputs.push_back(readers.back().get());
  }
  uint64_t ticks = 0;
  const bool ok = tag_sort::mergeInto(
      inputs, out,
      [&] {
        panel.duplicate(++duplicates);
        if (duplicates % kShowEvery == 0) panel.value(kDuplicateRow, duplicates);
      },
      [&] {
        if (++ticks % kPresentEvery == 0) {
          if (duplicates > 0) panel.value(kDuplicateRow, duplicates);
          panel.show();
        }
      });
  if (!ok) fail(out.error());
  for (const auto& r : readers)
    if (r->error()) fail(r->error());
  if (duplicates > 0) panel.value(kDuplicateRow, duplicates);
}

}  // namespace

bool tagSortRunFile(std::string_view name) {
  return name.size() == kRunPrefix.size() + 3 &&
         platform::upperAscii(name.substr(0, kRunPrefix.size())) == kRunPrefix &&
         std::all_of(name.end() - 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<platform::LockedWorkFiles> tagSortWorkFiles(const std::string& programDir,
                                                        const std::vector<std::string>& tagDirs) {
  std::vector<platform::LockedWorkFiles> sets{{programDir, std::string(kWorkName), tagSortRunFile}};
  for (const std::string& dir : tagDirs)
    if (dir != programDir && !sameDirectory(dir.empty() ? "." : dir, programDir.empty() ? "." : programDir))
      sets.push_back({dir, std::string(kWorkName), {}});
  return sets;
}

long tagSortRunSize(size_t memoryBytes) {
  if (memoryBytes <= kReserve) return 0;
  return static_cast<long>(std::min<size_t>((memoryBytes - kReserve) / kRecordBytes, kMaxRunSize));
}

TagSortResult sortTagFile(textui::Ui& ui, std::string_view tagFile, std::string_view programDir,
                          const TagSortOptions& options) {
  std::optional<TraceGuard> trace;
  if (options.trace) trace.emplace(*options.trace, "Sort");
  TagSortResult result;
  Panel panel(ui);

  std::string tagPath;
  Fd tag{openTagFile(tagFile, tagPath)};
  const std::string runDir(programDir);
  // Locked before the work file is truncated: it may be another sort's.
  SortLocks locks = lockWorkFiles(tagPath, runDir);
  if (locks.busy) {
    textui::beep(ui);
    panel.text(kMemoryRow, "Another tag file sort is running...");
    textui::waitKeyTimed(ui, 3.0);
    result.outcome = TagSortResult::Outcome::Busy;
    return result;
  }
  removeStaleRunFiles(runDir);
  // The work file lives beside the tag file so that it can be renamed over it.
  platform::AtomicWriter work(tagPath, options.ops, kWorkName);
  if (!work.ok()) fail(work.error());
  tag_sort::WorkSink workSink(work);

  const long runSize = tagSortRunSize(options.memoryBytes);
  result.runSize = runSize;
  const size_t budget = options.memoryBytes > kReserve ? options.memoryBytes - kReserve : 0;
  const size_t refBytes = static_cast<size_t>(std::max(runSize, 0L)) * kRefBytes;
  const size_t lineBuffer = std::max(budget > refBytes ? budget - refBytes : 0, kMinLineBuffer);
  LineChunks in(tag.fd, lineBuffer, true);

  // The Top 10, copied as they are (empty lines too).
  int top = 0;
  std::string_view line;
  while (top < kTopLines && in.next(line) == LineChunks::Next::Line) {
    if (!workSink.put(line)) fail(work.error());
    ++top;
  }
  if (in.error()) fail(in.error());
  if (top < kTopLines) return result;  // nothing to sort; the work file goes

  panel.text(kMemoryRow, "Memory for" + number(static_cast<uint64_t>(std::max(runSize, 0L))) +
                             " lines per sort run.");
  if (runSize < kMinRunSize) {
    textui::beep(ui);
    panel.text(kReadRow, "Insufficient memory available...");
    textui::waitKeyTimed(ui, 3.0);
    result.outcome = TagSortResult::Outcome::InsufficientMemory;
    return result;
  }

  RunFiles files(runDir, options.ops);
  const int fileLimit = runFileLimit();
  int stored = 0;  // run files 1..stored hold sorted runs
  std::vector<LineRef> refs;
  // Room for a whole run at once: growing the array would hold two copies.
  // A line takes at least one byte of the buffer, which bounds the count.
  refs.reserve(std::min(static_cast<size_t>(runSize), lineBuffer + 1));
  Ticker reading{panel, kReadRow};
  bool last = false;
  for (int run = 1; !last; ++run) {
    in.startRun();
    if (run > 1 && !in.moreInput()) break;
    result.runs = run;
    panel.text(kRunRow, "Run ....................." + number(static_cast<uint64_t>(run)));
    for (int row = kReadRow; row <= kWriteRow; ++row) panel.clearRow(row);
    panel.text(kReadRow, "Reading tag lines ....... ");
    reading.done();
    refs.clear();
    while (refs.size() < static_cast<size_t>(runSize)) {
      const LineChunks::Next got = in.next(line);
      if (got == LineChunks::Next::End) {
        last = true;
        break;
      }
      if (got == LineChunks::Next::RunFull) break;
      refs.push_back(tag_sort::makeRef(in.base(), line));
      reading.tick();
    }
    if (in.error()) fail(in.error());
    reading.done();
    if (!last) last = !in.moreInput();
    if (in.error()) fail(in.error());

    if (!refs.empty()) {
      panel.text(kSortRow, "Sorting...");
      panel.show();
      tag_sort::sortLines(refs, in.base(), [&] { panel.barStep(); });
      panel.clearBar();
    }

    // A single run goes straight into the work file.
    const bool single = run == 1 && last;
    std::optional<tag_sort::RunWriter> runFile;
    if (!single) {
      runFile.emplace(files.path(++stored), options.ops);
      if (!runFile->ok()) fail(runFile->error());
    }
    tag_sort::LineSink& out = single ? static_cast<tag_sort::LineSink&>(workSink) : *runFile;
    panel.text(kWriteRow, "Writing tag lines .......");
    Ticker writing{panel, kWriteRow};
    std::string_view previous;  // starts empty, so empty lines are dropped
    for (const LineRef& r : refs) {
      const std::string_view text = tag_sort::textOf(in.base(), r);
      if (text == previous) {
        panel.duplicate(++result.duplicates);
      } else {
        if (!out.put(text)) fail(out.error());
        previous = text;
      }
      writing.tick();
    }
    writing.done();
    if (result.duplicates > 0) panel.value(kDuplicateRow, result.duplicates);
    if (runFile && !runFile->finish()) fail(runFile->error());
    panel.show();

    // Too many run files to keep open at once: merge those there are into
    // one, which becomes run file 1.
    if (!last && stored >= fileLimit) {
      panel.text(kMergeRow, "Merging Temp Files ...... ");
      panel.value(kMergeRow, " 1 +" + number(static_cast<uint64_t>(run)));
      tag_sort::RunWriter merged(files.path(kMergeOutput), options.ops);
      if (!merged.ok()) fail(merged.error());
      mergeRuns(files, stored, merged, budget, panel, result.duplicates);
      if (!merged.finish()) fail(merged.error());
      for (int n = 1; n <= stored; ++n) files.remove(n);
      files.rename(kMergeOutput, 1);
      stored = 1;
    }
  }
  result.linesRead = reading.count;
  refs = {};
  in.release();

  if (stored > 0) {
    panel.text(kMergeRow, "Merging Temp Files ...... ");
    panel.value(kMergeRow, " 1 +" + number(static_cast<uint64_t>(result.runs)));
    panel.show();
    mergeRuns(files, stored, workSink, budget, panel, result.duplicates);
  }
  // Gone before the commit: once the work file is the tag file, the next
  // sort may start and make run files of the same names.
  files.removeAll();
  if (!work.commit()) fail(work.error());
  result.outcome = TagSortResult::Outcome::Sorted;

  panel.text(kDoneRow, "Done!");
  textui::waitKeyTimed(ui, 2.0);
  return result;
}

}  // namespace pyxlet
