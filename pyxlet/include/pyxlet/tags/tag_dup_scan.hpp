#pragma once
// The duplicate check's scan: whether any line of a byte stream, fed in
// blocks, has a given duplicate key. CR and LF each end a line. A line is
// looked at only where it starts: one whose first byte can neither begin
// the key nor be dropped from it (a blank or mark) costs nothing more, and
// its bytes are never visited one by one. The line ends and those first
// bytes are found 64 bytes at a time by one of several kernels that give
// the same masks: plain C++, SSE2, or AVX2 where the CPU has it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scan_kernel.hpp"

namespace pyxlet {

// The characters a duplicate key drops besides leading and trailing blanks.
inline constexpr std::string_view kDupKeyMarks = " ,.:!?'-()\"";

using platform::bestScanKernel;
using platform::ScanKernel;
using platform::scanKernelRuns;

// What the scan carries from one block to the next.
struct DupScanState {
  std::string key;
  uint64_t maxLength = 0;
  unsigned char firstFolded = 0;  // the key's first byte with bit 5 set: it and its case pair
  bool previousEnded = true;      // the last byte of the previous block ended a line
  // A line that reached the end of a block still matching the key.
  bool open = false;
  size_t matched = 0;
  uint64_t openLength = 0;
};

class DupLineScanner {
 public:
  // key: a duplicate key that is not empty. maxLength: the longest line
  // that can count as a duplicate.
  DupLineScanner(std::string key, uint64_t maxLength, ScanKernel kernel = platform::scanKernel());
  // The next bytes of the stream. True when a line that ends in them has
  // the key; the scan is then over.
  bool feed(const char* data, size_t size);
  // At the end of the stream: whether a last line without a line end has it.
  bool finish() const;

 private:
  DupScanState state_;
  ScanKernel kernel_;
};

}  // namespace pyxlet
