#pragma once
// The pieces of the tag file sort: a line reader that hands out lines in
// place, the in-memory sort of one run, the run file writer and the k-way
// merge. Lines never hold CR or LF (CR LF, LF and a lone CR all end a line).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"

namespace pyxlet::tag_sort {

// Reads a file in large blocks and returns its lines as views into its
// buffer. In run mode the lines of the current run stay where they are until
// startRun(), so a run ends when the buffer is full; otherwise a view is good
// until the next call. A line longer than the buffer grows it.
class LineChunks {
 public:
  LineChunks(int fd, size_t capacity, bool runMode);
  enum class Next { Line, RunFull, End };
  Next next(std::string_view& line);
  // Run mode: the lines handed out so far may be dropped.
  void startRun();
  // Whether another line may follow (reads ahead where the buffer has room).
  bool moreInput();
  const char* base() const { return buf_.get(); }
  int error() const { return error_; }  // errno of a failed read, else 0
  void release();                       // frees the buffer once it is no longer read

 private:
  bool fill();  // reads more after end_; false at the end of the file or on an error
  int fd_;
  bool runMode_;
  std::unique_ptr<char[]> buf_;
  size_t cap_, begin_ = 0, end_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

// One line of a run: its first eight bytes as a big-endian number (zero
// padded) for the quick comparison, and where its bytes are in the buffer.
struct LineRef {
  uint64_t prefix;
  uint32_t offset;
  uint32_t length;
};
LineRef makeRef(const char* base, std::string_view line);

inline std::string_view textOf(const char* base, const LineRef& r) { return {base + r.offset, r.length}; }

// Sorts by the whole line in byte order; step() is called once per partition.
void sortLines(std::vector<LineRef>& lines, const char* base, const std::function<void()>& step);

// Where sorted lines go: each line is written with CR LF.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual bool put(std::string_view line) = 0;
  virtual int error() const = 0;  // errno of the first failure
};

// The work file: a crash-safe rewrite of the tag file.
class WorkSink final : public LineSink {
 public:
  explicit WorkSink(platform::AtomicWriter& w) : w_(w) {}
  bool put(std::string_view line) override { return w_.write(line) && w_.write("\r\n"); }
  int error() const override { return w_.error(); }

 private:
  platform::AtomicWriter& w_;
};

// A run file, created (or truncated) new; every write and the close checked.
class RunWriter final : public LineSink {
 public:
  RunWriter(const std::string& path, const platform::FileOps& ops);
  ~RunWriter();
  RunWriter(const RunWriter&) = delete;
  RunWriter& operator=(const RunWriter&) = delete;
  bool ok() const { return error_ == 0; }
  bool put(std::string_view line) override;
  bool finish();  // flushes and closes
  int error() const override { return error_; }

 private:
  bool flush();
  const platform::FileOps& ops_;
  int fd_ = -1;
  std::string buffer_;
  int error_ = 0;
};

// Merges sorted inputs into the sink, writing each distinct line once.
// duplicate() is called for every line dropped, tick() for every line taken.
// Returns false when the sink failed; a failed read shows in the input's error().
bool mergeInto(std::vector<LineChunks*>& inputs, LineSink& out, const std::function<void()>& duplicate,
               const std::function<void()>& tick);

}  // namespace pyxlet::tag_sort
