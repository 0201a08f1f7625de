#include "pyxlet/tags/tag_dup_scan.hpp"

#include <algorithm>
#include <utility>

#include "platform/byte_scan.hpp"

namespace pyxlet {
namespace {

enum ByteKind : unsigned char { kRegular, kMark, kLineEnd };

struct ByteTables {
  unsigned char kind[256] = {};
  unsigned char upper[256] = {};
  constexpr ByteTables() {
    for (int b = 0; b < 256; ++b) upper[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    for (char c : kDupKeyMarks) kind[static_cast<unsigned char>(c)] = kMark;
    kind[static_cast<unsigned char>('\r')] = kind[static_cast<unsigned char>('\n')] = kLineEnd;
  }
};
constexpr ByteTables kBytes;

// The line that starts at data[start] (or, when s.open, the line carried
// over from the last block, going on at data[0]) compared with the key byte
// by byte, marks dropped, until it differs or ends. True when it ends here
// and has the key; a line still matching at the block's end stays open.
bool matchLine(DupScanState& s, const unsigned char* data, size_t size, size_t start) {
  size_t matched = s.open ? s.matched : 0;
  const uint64_t before = s.open ? s.openLength : 0;
  s.open = false;
  const size_t keyLength = s.key.size();
  for (size_t i = start; i < size; ++i) {
    const unsigned char b = data[i];
    switch (kBytes.kind[b]) {
      case kLineEnd:
        return matched == keyLength && before + (i - start) <= s.maxLength;
      case kMark:
        break;
      default:
        if (matched == keyLength || kBytes.upper[b] != static_cast<unsigned char>(s.key[matched])) return false;
        ++matched;
    }
  }
  s.open = true;
  s.matched = matched;
  s.openLength = before + (size - start);
  return false;
}

// The line starts of a piece are found at a time, into room for this many.
constexpr size_t kPiece = 4096;

// One block: the line carried over, then every line that starts in the
// block with a byte that lets it through: the key's first byte in either
// case, or one in 0x20..0x3F, which holds the blank and every mark
// (matchLine decides). No other line is visited.
bool scanBlock(DupScanState& s, const char* block, size_t size, uint32_t* starts) {
  const auto* data = reinterpret_cast<const unsigned char*>(block);
  if (s.open && matchLine(s, data, size, 0)) return true;
  const platform::LineStartFilter filter{s.firstFolded, true};
  for (size_t piece = 0; piece < size; piece += kPiece) {
    const std::string_view text(block + piece, std::min(kPiece, size - piece));
    const size_t count = platform::findLineStarts(text, s.previousEnded, filter, starts);
    s.previousEnded = kBytes.kind[static_cast<unsigned char>(text.back())] == kLineEnd;
    for (size_t k = 0; k < count; ++k)
      if (matchLine(s, data, size, piece + starts[k])) return true;
  }
  return false;
}

}  // namespace

DupLineScanner::DupLineScanner(std::string key, uint64_t maxLength) : starts_(kPiece) {
  state_.key = std::move(key);
  state_.maxLength = maxLength;
  state_.firstFolded = static_cast<unsigned char>(state_.key.empty() ? 0 : (state_.key[0] | 0x20));
}

bool DupLineScanner::feed(const char* data, size_t size) { return scanBlock(state_, data, size, starts_.data()); }

bool DupLineScanner::finish() const {
  return state_.open && state_.matched == state_.key.size() && state_.openLength <= state_.maxLength;
}

}  // namespace pyxlet
