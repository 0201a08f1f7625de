#pragma once
// The operations once for every vector width: V is a register type's
// traits (Sse2 or Avx2, in the file of that kernel, which is built for its
// instructions). Everything here has internal linkage, so that no code
// built for a wider instruction set can stand in for another file's.
#include <cstddef>
#include <cstdint>

#include "kernel_ops.hpp"
#include "plain_rules.hpp"
#include "vector_traits.hpp"

namespace platform::kernels {
namespace {

// The bytes of a set broadcast once, for matching a step: four or eight
// compares without a loop, the places past the set's bytes filled with its
// first one.
template <class V>
struct Wanted {
  typename V::Reg bytes[8]{};
  size_t count = 0;
  bool high = false;
  Wanted() = default;
  explicit Wanted(const ByteSet& set) { take(set); }
  void take(const ByteSet& set) {
    count = set.count;
    high = set.high;
    for (size_t k = 0; k < 8; ++k) bytes[k] = V::splat(set.bytes[k < count ? k : 0]);
  }
  // The sign bit of each lane set where the step's byte is in the set.
  typename V::Reg in(typename V::Reg block) const {
    typename V::Reg hit = high ? block : V::zero();  // the sign bit is what bits() reads
    if (count == 0) return hit;
    hit = V::or_(hit, V::or_(V::or_(V::eq(block, bytes[0]), V::eq(block, bytes[1])),
                             V::or_(V::eq(block, bytes[2]), V::eq(block, bytes[3]))));
    if (count <= 4) return hit;
    return V::or_(hit, V::or_(V::or_(V::eq(block, bytes[4]), V::eq(block, bytes[5])),
                              V::or_(V::eq(block, bytes[6]), V::eq(block, bytes[7]))));
  }
};

// The hits of the last step, which overlaps the one before so that no byte
// is left to the plain rules: bits below `from` (positions covered before)
// are dropped.
inline uint64_t fromBit(uint64_t bits, size_t from) { return bits & ~((uint64_t{1} << from) - 1); }

// Whether the kernel has a narrower one for texts shorter than its step.
template <class V>
constexpr bool kHasNarrow = requires { typename V::Narrow; };

template <class V>
size_t firstBit(size_t i, uint64_t bits) {
  return i + static_cast<size_t>(__builtin_ctzll(bits));
}

template <class V>
size_t findAnyOf(const char* p, size_t n, const ByteSet& set) {
  const Wanted<V> wanted(set);
  size_t i = 0;
  for (; i + V::kWidth <= n; i += V::kWidth)
    if (const uint64_t bits = V::bits(wanted.in(V::load(p + i)))) return firstBit<V>(i, bits);
  if (n < V::kWidth) {
    if constexpr (kHasNarrow<V>) return findAnyOf<typename V::Narrow>(p, n, set);
    return findAnyOfFrom(p, i, n, set);
  }
  if (i == n) return n;
  const size_t last = n - V::kWidth;
  if (const uint64_t bits = fromBit(V::bits(wanted.in(V::load(p + last))), i - last)) return firstBit<V>(last, bits);
  return n;
}

// A step reads the byte after each one it covers, so it needs one more.
template <class V>
size_t findAnyOfPairs(const char* p, size_t n, const PairSet& set) {
  const Wanted<V> singles(set.singles);
  // Only the pairs the set has are broadcast.
  Wanted<V> firsts[4], seconds[4];
  const size_t pairs = pairsIn(set);
  for (size_t k = 0; k < pairs; ++k) {
    firsts[k].take(set.pairs[k].first);
    seconds[k].take(set.pairs[k].second);
  }
  const auto hits = [&](size_t at) {
    const typename V::Reg here = V::load(p + at);
    const typename V::Reg next = V::load(p + at + 1);
    typename V::Reg hit = singles.in(here);
    for (size_t k = 0; k < pairs; ++k) hit = V::or_(hit, V::and_(firsts[k].in(here), seconds[k].in(next)));
    return V::bits(hit);
  };
  size_t i = 0;
  for (; i + V::kWidth + 1 <= n; i += V::kWidth)
    if (const uint64_t bits = hits(i)) return firstBit<V>(i, bits);
  if (n < V::kWidth + 1) {
    if constexpr (kHasNarrow<V>) return findAnyOfPairs<typename V::Narrow>(p, n, set);
    return findAnyOfPairsFrom(p, i, n, set);
  }
  // The last step covers up to the last byte but one, which only a single
  // byte can begin.
  const size_t last = n - V::kWidth - 1;
  if (i <= last + V::kWidth - 1)
    if (const uint64_t bits = fromBit(hits(last), i - last)) return firstBit<V>(last, bits);
  return inSet(set.singles, p[n - 1]) ? n - 1 : n;
}

template <class V>
uint64_t framedFields(const char* p, size_t n, const FramedField& field) {
  const size_t w = field.width;
  if (n < w + 3) return 0;
  const size_t places = n - w - 2;  // the positions where a field can begin
  if (places < V::kWidth) {
    if constexpr (kHasNarrow<V>) return framedFields<typename V::Narrow>(p, n, field);
    return framedFieldsFrom(p, 0, n, field);
  }
  const Wanted<V> frames(field.frames);
  const Wanted<V> after(field.after);
  const auto hits = [&](size_t i) {
    const typename V::Reg at = V::load(p + i);
    return V::bits(V::and_(V::and_(frames.in(at), V::eq(at, V::load(p + i + w + 1))), after.in(V::load(p + i + w + 2))));
  };
  uint64_t mask = 0;
  size_t i = 0;
  for (; i < 64 && i + V::kWidth <= places; i += V::kWidth) mask |= hits(i) << i;
  // The last step overlaps the one before.
  if (i < 64 && i < places) {
    const size_t last = places - V::kWidth;
    mask |= fromBit(hits(last), i - last) << last;
  }
  return mask;
}

// 64 bytes a step: a mask of the line ends and one of the first bytes that
// pass; the starts are the bits after the line ends.
template <class V>
size_t findLineStarts(const char* p, size_t n, bool afterLineEnd, const LineStartFilter& filter, uint32_t* starts) {
  const typename V::Reg cr = V::splat('\r'), lf = V::splat('\n');
  const typename V::Reg bit5 = V::splat(0x20), top3 = V::splat(static_cast<char>(0xE0));
  const typename V::Reg letter = V::splat(static_cast<char>(filter.letter));
  // No byte and 0xE0 gives 0xFF: without the low marks, none passes that way.
  const typename V::Reg low = filter.withLowPunct ? bit5 : V::splat(static_cast<char>(0xFF));
  size_t count = 0;
  size_t i = 0;
  uint64_t previous = afterLineEnd ? 1 : 0;
  for (; i + 64 <= n; i += 64) {
    uint64_t ends = 0, firsts = 0;
    for (unsigned k = 0; k < 64 / V::kWidth; ++k) {
      const typename V::Reg v = V::load(p + i + V::kWidth * k);
      ends |= V::bits(V::or_(V::eq(v, cr), V::eq(v, lf))) << (V::kWidth * k);
      firsts |= V::bits(V::or_(V::eq(V::or_(v, bit5), letter), V::eq(V::and_(v, top3), low))) << (V::kWidth * k);
    }
    for (uint64_t s = ((ends << 1) | previous) & ~ends & firsts; s != 0; s &= s - 1)
      starts[count++] = static_cast<uint32_t>(firstBit<V>(i, s));
    previous = ends >> 63;
  }
  return count + findLineStartsFrom(p, i, n, previous != 0, filter, starts + count);
}

// Each byte lane counts its hits (a hit is -1, subtracted), summed before a
// lane can overflow. The byte after each one is read, so a step needs one
// byte more than it covers.
template <class V>
size_t countLineEnds(const char* p, size_t n) {
  const typename V::Reg lf = V::splat('\n'), cr = V::splat('\r');
  size_t ends = 0;
  size_t i = 0;
  while (i + V::kWidth + 1 <= n) {
    typename V::Reg lanes = V::zero();
    for (int round = 0; round < 255 && i + V::kWidth + 1 <= n; ++round, i += V::kWidth) {
      const typename V::Reg here = V::load(p + i);
      const typename V::Reg next = V::load(p + i + 1);
      const typename V::Reg loneCr = V::andNot(V::eq(next, lf), V::eq(here, cr));
      lanes = V::sub(lanes, V::or_(V::eq(here, lf), loneCr));
    }
    ends += V::sumLanes(lanes);
  }
  return ends + countLineEndsFrom(p, i, n);
}

// The table of a width's kernel; the copy past the caches is the same for
// every width (16-byte stores).
template <class V>
constexpr KernelOps opsOf() {
  return {findAnyOf<V>, findAnyOfPairs<V>,  framedFields<V>, findLineStarts<V>, countLineEnds<V>, sse2CopyPastCaches,
          sse2FinishCopiesPastCaches};
}

}  // namespace
}  // namespace platform::kernels
