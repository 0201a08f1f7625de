#pragma once
// The operations' rules byte by byte, from position i on: the plain kernel,
// and the end of every vector kernel (the bytes short of a whole step).
#include <cstddef>
#include <cstdint>

#include "platform/byte_scan.hpp"

namespace platform::kernels {
// Internal linkage: each kernel's file is built for its own instructions.
namespace {

inline bool inSet(const ByteSet& set, char c) {
  if (set.high && static_cast<uint8_t>(c) >= 128) return true;
  for (size_t k = 0; k < set.count; ++k)
    if (c == set.bytes[k]) return true;
  return false;
}

// A set as one bit a byte value, for the loops over many bytes: one test a byte.
struct ByteBits {
  uint64_t words[4] = {};
  explicit ByteBits(const ByteSet& set) {
    for (size_t k = 0; k < set.count; ++k) {
      const auto b = static_cast<uint8_t>(set.bytes[k]);
      words[b >> 6] |= uint64_t{1} << (b & 63);
    }
    if (set.high) words[2] = words[3] = ~uint64_t{0};
  }
  bool has(char c) const {
    const auto b = static_cast<uint8_t>(c);
    return (words[b >> 6] >> (b & 63)) & 1;
  }
};

inline size_t findAnyOfFrom(const char* p, size_t i, size_t n, const ByteSet& set) {
  const ByteBits bits(set);
  for (; i < n; ++i)
    if (bits.has(p[i])) return i;
  return n;
}

// The pairs a set has: pairCount, at most the four it has room for.
inline size_t pairsIn(const PairSet& set) { return set.pairCount < 4 ? set.pairCount : 4; }

inline size_t findAnyOfPairsFrom(const char* p, size_t i, size_t n, const PairSet& set) {
  const size_t pairs = pairsIn(set);
  for (; i < n; ++i) {
    if (inSet(set.singles, p[i])) return i;
    if (i + 1 == n) break;
    for (size_t k = 0; k < pairs; ++k)
      if (inSet(set.pairs[k].first, p[i]) && inSet(set.pairs[k].second, p[i + 1])) return i;
  }
  return n;
}

// The bits of the framed fields that begin at positions i to 63.
inline uint64_t framedFieldsFrom(const char* p, size_t i, size_t n, const FramedField& field) {
  const ByteBits frames(field.frames);
  uint64_t mask = 0;
  for (; i < 64 && i + field.width + 2 < n; ++i)
    if (frames.has(p[i]) && p[i + field.width + 1] == p[i] && inSet(field.after, p[i + field.width + 2]))
      mask |= uint64_t{1} << i;
  return mask;
}

inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

inline bool passes(const LineStartFilter& filter, char c) {
  const auto b = static_cast<uint8_t>(c);
  return (b | 0x20) == filter.letter || (filter.withLowPunct && (b & 0xE0) == 0x20);
}

inline size_t findLineStartsFrom(const char* p, size_t i, size_t n, bool afterLineEnd, const LineStartFilter& filter,
                                 uint32_t* starts) {
  size_t count = 0;
  for (; i < n; ++i) {
    if (afterLineEnd && !isLineEnd(p[i]) && passes(filter, p[i])) starts[count++] = static_cast<uint32_t>(i);
    afterLineEnd = isLineEnd(p[i]);
  }
  return count;
}

// Every LF ends a line, and every CR that no LF follows.
inline size_t countLineEndsFrom(const char* p, size_t i, size_t n) {
  size_t ends = 0;
  for (; i < n; ++i)
    if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))) ++ends;
  return ends;
}

}  // namespace
}  // namespace platform::kernels
