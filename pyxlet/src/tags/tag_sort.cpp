#include "pyxlet/tags/tag_sort.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/dos_error.hpp"
#include "platform/path.hpp"
#include "platform/runtime_error.hpp"
#include "platform/text.hpp"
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

// The largest run size whose figure keeps "Memory for ... lines per sort run."
// inside the progress panel.
constexpr long kMaxRunSize = 99999;
constexpr unsigned kCheckEvery = 65536;  // lines or steps between checkpoints

[[noreturn]] void fail(int err) {
  throw platform::RuntimeError{platform::dosErrorFromErrno(err ? err : EIO), "Sort"};
}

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
    std::string p = platform::resolveForCreate(platform::joinPath(dir_, "PYXTEMP." + platform::zeroPadded(n, 3)));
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

// A moment the progress may be shown; after it a hang-up or termination
// seen meanwhile ends the sort.
void checkpoint(TagSortProgress& progress) {
  progress.checkpoint();
  if (endingSignalSeen()) throw EndingSignal{};
}

// Merges the run files 1..count into the sink.
void mergeRuns(RunFiles& files, int count, tag_sort::LineSink& out, size_t budget, TagSortProgress& progress,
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
      inputs, out, [&] { progress.duplicate(++duplicates); },
      [&] {
        if (++ticks % kCheckEvery == 0) checkpoint(progress);
      });
  if (!ok) fail(out.error());
  for (const auto& r : readers)
    if (r->error()) fail(r->error());
  progress.mergeDone(duplicates);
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

namespace {

// One sort from its locks to its commit, each step a method: the Top 10
// copied, then runs read, sorted and written until the input ends, merged
// on the way when too many run files would be open, and the final merge.
class TagSorter {
 public:
  TagSorter(TagSortProgress& progress, std::string_view programDir, const TagSortOptions& options)
      : progress_(progress), runDir_(programDir), options_(options) {}

  TagSortResult sort(std::string_view tagFile) {
    std::string tagPath;
    Fd tag{openTagFile(tagFile, tagPath)};
    // Locked before the work file is truncated: it may be another sort's.
    SortLocks locks = lockWorkFiles(tagPath, runDir_);
    if (locks.busy) {
      progress_.busy();
      result_.outcome = TagSortResult::Outcome::Busy;
      return result_;
    }
    removeStaleRunFiles(runDir_);
    // Removed on every way out, while the locks are still held.
    RunFiles files(runDir_, options_.ops);
    files_ = &files;
    // The work file lives beside the tag file so that it can be renamed over it.
    platform::AtomicWriter work(tagPath, options_.ops, kWorkName);
    if (!work.ok()) fail(work.error());
    tag_sort::WorkSink workSink(work);

    const long runSize = tagSortRunSize(options_.memoryBytes);
    result_.runSize = runSize;
    budget_ = options_.memoryBytes > kReserve ? options_.memoryBytes - kReserve : 0;
    const size_t refBytes = static_cast<size_t>(std::max(runSize, 0L)) * kRefBytes;
    const size_t lineBuffer = std::max(budget_ > refBytes ? budget_ - refBytes : 0, kMinLineBuffer);
    LineChunks in(tag.fd, lineBuffer, true);

    if (!copyTopLines(in, workSink)) return result_;  // nothing to sort; the work file goes
    progress_.memory(std::max(runSize, 0L));
    if (runSize < kMinRunSize) {
      progress_.insufficientMemory();
      result_.outcome = TagSortResult::Outcome::InsufficientMemory;
      return result_;
    }
    sortRuns(in, workSink, static_cast<size_t>(runSize), lineBuffer);
    in.release();
    if (stored_ > 0) {
      progress_.mergeStarted(result_.runs);
      checkpoint(progress_);
      mergeRuns(*files_, stored_, workSink, budget_, progress_, result_.duplicates);
    }
    // Gone before the commit: once the work file is the tag file, the next
    // sort may start and make run files of the same names.
    files_->removeAll();
    if (!work.commit()) fail(work.error());
    result_.outcome = TagSortResult::Outcome::Sorted;
    progress_.done();
    return result_;
  }

 private:
  // The Top 10, copied as they are (empty lines too). False when the file
  // has fewer.
  bool copyTopLines(LineChunks& in, tag_sort::LineSink& out) {
    int top = 0;
    std::string_view line;
    while (top < kTopLines && in.next(line) == LineChunks::Next::Line) {
      if (!out.put(line)) fail(out.error());
      ++top;
    }
    if (in.error()) fail(in.error());
    return top == kTopLines;
  }

  // Every run: read, sorted, written (a single run straight into the work
  // file), and the run files merged into one when no more may be open.
  void sortRuns(LineChunks& in, tag_sort::LineSink& work, size_t runSize, size_t lineBuffer) {
    const int fileLimit = runFileLimit();
    std::vector<LineRef> refs;
    // Room for a whole run at once: growing the array would hold two copies.
    // A line takes at least one byte of the buffer, which bounds the count.
    refs.reserve(std::min(runSize, lineBuffer + 1));
    bool last = false;
    for (int run = 1; !last; ++run) {
      in.startRun();
      if (run > 1 && !in.moreInput()) break;
      result_.runs = run;
      progress_.runStarted(run, result_.linesRead);
      last = readRun(in, refs, runSize);
      if (!refs.empty()) sortRun(refs, in.base());
      writeRun(refs, in.base(), run == 1 && last ? &work : nullptr);
      if (!last && stored_ >= fileLimit) mergeStored(run);
    }
  }

  // Reads the next run's lines; true when the input has no more.
  bool readRun(LineChunks& in, std::vector<LineRef>& refs, size_t runSize) {
    bool last = false;
    refs.clear();
    std::string_view line;
    while (refs.size() < runSize) {
      const LineChunks::Next got = in.next(line);
      if (got == LineChunks::Next::End) {
        last = true;
        break;
      }
      if (got == LineChunks::Next::RunFull) break;
      refs.push_back(tag_sort::makeRef(in.base(), line));
      progress_.lineRead(++result_.linesRead);
      if (result_.linesRead % kCheckEvery == 0) checkpoint(progress_);
    }
    if (in.error()) fail(in.error());
    progress_.readDone(result_.linesRead);
    if (!last) last = !in.moreInput();
    if (in.error()) fail(in.error());
    return last;
  }

  void sortRun(std::vector<LineRef>& refs, const char* base) {
    progress_.sortStarted();
    checkpoint(progress_);
    tag_sort::sortLines(refs, base, [&] {
      progress_.sortStep();
      if (++sortSteps_ % kCheckEvery == 0) checkpoint(progress_);
    });
    progress_.sortDone();
  }

  // The run's distinct lines into the next run file, or into single.
  void writeRun(const std::vector<LineRef>& refs, const char* base, tag_sort::LineSink* single) {
    std::optional<tag_sort::RunWriter> runFile;
    if (!single) {
      runFile.emplace(files_->path(++stored_), options_.ops);
      if (!runFile->ok()) fail(runFile->error());
    }
    tag_sort::LineSink& out = single ? *single : *runFile;
    progress_.writeStarted();
    uint64_t written = 0;
    std::string_view previous;  // starts empty, so empty lines are dropped
    for (const LineRef& r : refs) {
      const std::string_view text = tag_sort::textOf(base, r);
      if (text == previous) {
        progress_.duplicate(++result_.duplicates);
      } else {
        if (!out.put(text)) fail(out.error());
        previous = text;
      }
      progress_.lineWritten(++written);
      if (written % kCheckEvery == 0) checkpoint(progress_);
    }
    progress_.writeDone(written, result_.duplicates);
    if (runFile && !runFile->finish()) fail(runFile->error());
    checkpoint(progress_);
  }

  // Too many run files to keep open at once: those there are merged into
  // one, which becomes run file 1.
  void mergeStored(int run) {
    progress_.mergeStarted(run);
    tag_sort::RunWriter merged(files_->path(kMergeOutput), options_.ops);
    if (!merged.ok()) fail(merged.error());
    mergeRuns(*files_, stored_, merged, budget_, progress_, result_.duplicates);
    if (!merged.finish()) fail(merged.error());
    for (int n = 1; n <= stored_; ++n) files_->remove(n);
    files_->rename(kMergeOutput, 1);
    stored_ = 1;
  }

  TagSortProgress& progress_;
  const std::string runDir_;
  const TagSortOptions& options_;
  RunFiles* files_ = nullptr;
  TagSortResult result_;
  size_t budget_ = 0;
  int stored_ = 0;  // run files 1..stored_ hold sorted runs
  uint64_t sortSteps_ = 0;
};

}  // namespace

TagSortResult sortTagFile(TagSortProgress& progress, std::string_view tagFile, std::string_view programDir,
                          const TagSortOptions& options) {
  std::optional<TraceGuard> trace;
  if (options.trace) trace.emplace(*options.trace, "Sort");
  return TagSorter(progress, programDir, options).sort(tagFile);
}

}  // namespace pyxlet
