#pragma once
// A read-only view of a text file of any size through a window of two halves
// of 16368 bytes: moving past the end of the window slides the second half
// into the first and reads the next piece, moving before its start slides the
// other way, so memory stays the same whatever the file's size and paging reads
// each half at most once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files.hpp"

namespace textui {

class TextWindow {
 public:
  static constexpr size_t kHalf = 16368;
  // A line longer than this is shown as several lines of this many bytes, so
  // that no step through the file ever scans more than one half window (a file
  // without line feeds, say a sparse file of NULs, would otherwise be scanned
  // whole for every row).
  static constexpr uint64_t kLongestLine = kHalf;

  TextWindow();
  TextWindow(TextWindow&&) noexcept = default;
  TextWindow& operator=(TextWindow&&) noexcept = default;

  // Opens the file (name resolved without regard to case) and reads the first
  // window. False when it cannot be opened; errno is kept in error().
  bool open(std::string_view name);
  bool isOpen() const { return file_.has_value(); }
  void close();
  int error() const { return error_; }

  // The byte at pos, or -1 at and after the end of the file.
  int byteAt(uint64_t pos);
  // The end of the file: its size, unless reads found the data ending sooner.
  uint64_t endOfFile();

  // Walks the line starting at start, handing each of its bytes (the line
  // feed excluded) to onByte, and returns the start of the next line (start
  // itself at the end of the file).
  template <typename OnByte>
  uint64_t scanLine(uint64_t start, OnByte&& onByte);
  uint64_t nextLine(uint64_t start) {
    return scanLine(start, [](uint8_t) {});
  }
  // Start of the line before the one starting at start (0 stays 0).
  uint64_t previousLine(uint64_t start);

  // How many half-window reads the file has cost so far.
  size_t reads() const { return reads_; }
  // First byte position held in the window.
  uint64_t windowStart() const { return base_; }

 private:
  void readHalf(int half, uint64_t at);
  void slideForward();
  void slideBackward();
  void jumpTo(uint64_t pos);
  void noteDataEnd(uint64_t pos);

  std::optional<platform::File> file_;
  std::unique_ptr<uint8_t[]> buffer_;  // two halves, kHalf bytes each
  size_t valid_[2] = {0, 0};           // bytes each half holds
  uint64_t base_ = 0;                  // file position of the first half
  bool loaded_ = false;
  std::optional<uint64_t> dataEnd_;    // where a read came back short
  size_t reads_ = 0;
  int error_ = 0;
};

template <typename OnByte>
uint64_t TextWindow::scanLine(uint64_t start, OnByte&& onByte) {
  uint64_t limit = start + kLongestLine;
  for (uint64_t p = start; p < limit; ++p) {
    int b = byteAt(p);
    if (b < 0) return p;
    if (b == '\n') return p + 1;
    onByte(static_cast<uint8_t>(b));
  }
  // A full-length piece still ends its line when the line feed follows at once.
  return byteAt(limit) == '\n' ? limit + 1 : limit;
}

}  // namespace textui
