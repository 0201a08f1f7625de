#pragma once
// Reading and writing text files line by line. Readers accept CR LF, LF and a
// lone CR, and tell which one they saw; writers use the ending they are given.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

enum class LineEnd { None, CrLf, Lf, Cr };

// Buffered line reader over a file descriptor or a file name. Lines longer than
// maxLength are cut: the rest up to the line end is skipped, so one huge line
// never costs more than maxLength bytes of memory.
class LineReader {
 public:
  static constexpr size_t kUnlimited = SIZE_MAX;
  static constexpr size_t kBlockSize = 65536;

  // Reads from fd, which stays the caller's (it is not closed).
  explicit LineReader(int fd, size_t maxLength = kUnlimited);
  // The same with another read block size (tests and the fuzzer use tiny ones
  // to put line ends across block boundaries).
  LineReader(int fd, size_t maxLength, size_t blockSize);
  // Opens the file (name resolved without regard to case).
  static Result<LineReader> open(std::string_view name, size_t maxLength = kUnlimited);
  ~LineReader();
  LineReader(LineReader&& other) noexcept;
  LineReader& operator=(LineReader&&) = delete;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its ending, or nothing at the end of the file. A
  // last line without an ending is returned (its ending is LineEnd::None).
  std::optional<std::string> next();
  // The same into line (its memory is reused, so a loop over a file does not
  // allocate per line); false at the end of the file.
  bool next(std::string& line);
  // Ending of the line last returned by next().
  LineEnd lastEnd() const { return lastEnd_; }
  // The first ending seen in the file (None until one is seen).
  LineEnd firstEnd() const { return firstEnd_; }
  // Byte offset in the file of the start of the next line.
  uint64_t offset() const { return offset_; }
  // True when a read failed (not the end of the file); error() is its errno.
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

  // The whole lines that the read block holds from the reader's position on,
  // each with its line end as in the file (a read is made when the block is
  // used up); empty when the block holds no line end that is known to be
  // complete. These are the file's bytes: lines are not cut at maxLength.
  std::string_view bufferedLines();
  // Passes over the first `bytes` of bufferedLines(), a whole number of lines
  // (lastEnd() and firstEnd() are then as next() would have left them).
  void skip(size_t bytes);

 private:
  bool fill();
  int fd_;
  bool ownsFd_ = false;
  size_t maxLength_;
  size_t blockSize_ = kBlockSize;
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;  // bytes of the block in buffer_
  size_t pos_ = 0;
  size_t lf_ = 0;           // the next LF at or after pos_ (size_ when the block has none)
  bool lfKnown_ = false;    // whether lf_ was found in this block
  bool eof_ = false;
  int error_ = 0;  // errno of a failed read
  bool pendingCr_ = false;  // a CR was the last byte of a block: an LF may follow
  LineEnd lastEnd_ = LineEnd::None;
  LineEnd firstEnd_ = LineEnd::None;
  uint64_t offset_ = 0;
};

std::string_view lineEndText(LineEnd end);  // "\r\n", "\n", "\r" or ""

}  // namespace platform
