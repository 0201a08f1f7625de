#pragma once
// The duplicate check's scan: whether any line of a byte stream, fed in
// blocks, has a given duplicate key. CR and LF each end a line. A line is
// looked at only where it starts: one whose first byte can neither begin
// the key nor be dropped from it (a blank or mark) costs nothing more, and
// its bytes are never visited one by one. The line starts come from
// platform's line start search (platform/byte_scan.hpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet {

// The characters a duplicate key drops besides leading and trailing blanks.
inline constexpr std::string_view kDupKeyMarks = " ,.:!?'-()\"";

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
  DupLineScanner(std::string key, uint64_t maxLength);
  // The next bytes of the stream. True when a line that ends in them has
  // the key; the scan is then over.
  bool feed(const char* data, size_t size);
  // At the end of the stream: whether a last line without a line end has it.
  bool finish() const;

 private:
  DupScanState state_;
  std::vector<uint32_t> starts_;  // room for the line starts of a piece
};

}  // namespace pyxlet
