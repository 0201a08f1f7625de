/*
 * Searches text for the first byte of a set and counts line ends, in plain, SSE2 and AVX2 forms.
 * The public functions ask scanKernel() on each call and pass the text to the matching form. The
 * vector loops handle whole blocks and leave the remaining bytes to the plain loops, which
 * therefore define the result that the others must reproduce.
 */
#include "platform/byte_scan.hpp"

#include <cstdint>

#include "platform/scan_kernel.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLATFORM_SCAN_X86 1
#endif

namespace platform {
namespace {

// The plain rules, from position i on; every kernel ends with them.
size_t findAnyOfFrom(const char* p, size_t i, size_t n, const ByteSet& set) {
  for (; i < n; ++i) {
    const char c = p[i];
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
    // never reach 128.
    if (set.high && static_cast<uint8_t>(c) >= 128) return i;
    for (size_t k = 0; k < set.count; ++k)
      if (c == set.bytes[k]) return i;
  }
  return n;
}

// Every LF ends a line, and every CR that no LF follows.
size_t countLineEndsFrom(const char* p, size_t i, size_t n) {
  size_t ends = 0;
  // The end of the text is tested first, so p[i + 1] is never read past it. "a\r\nb\r" gives 2:
  // the first CR is left to its LF, the last one counts by itself.
  for (; i < n; ++i)
    if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))) ++ends;
  return ends;
}

#if defined(__SSE2__)
size_t findAnyOfSse2(const char* p, size_t n, const ByteSet& set) {
  // Room for eight bytes, so set.count must not exceed 8.
  __m128i wanted[8];
  for (size_t k = 0; k < set.count; ++k) wanted[k] = _mm_set1_epi8(set.bytes[k]);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = set.high ? block : _mm_setzero_si128();  // the sign bit is what movemask reads
    for (size_t k = 0; k < set.count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, wanted[k]));
    // Bit k stands for byte k of the block, so the lowest set bit is the first match: bits 101000
    // give i + 3. Zero is ruled out first because __builtin_ctz is undefined for it.
    if (const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit)); bits != 0)
      return i + static_cast<size_t>(__builtin_ctz(bits));
  }
  return findAnyOfFrom(p, i, n, set);
}

// Each byte lane counts its hits (a hit is -1, subtracted), summed before a
// lane can overflow. The byte after each one is read, so a step needs one
// byte more than it covers.
size_t countLineEndsSse2(const char* p, size_t n) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  size_t ends = 0;
  size_t i = 0;
  while (i + 17 <= n) {
    __m128i lanes = zero;
    // A lane gains at most 1 a round, so 255 rounds (4080 bytes) just fit in its 8 bits; one more
    // could wrap it to 0.
    for (int round = 0; round < 255 && i + 17 <= n; ++round, i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      const __m128i isLf = _mm_cmpeq_epi8(here, lf);
      // andnot inverts its first operand: a CR here and no LF in the byte after it.
      const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
      lanes = _mm_sub_epi8(lanes, _mm_or_si128(isLf, loneCr));
    }
    // Adds up the lanes in two groups of eight. Each sum is at most 8 * 255 = 2040, so reading the
    // low 16 bits of the upper half loses nothing.
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    ends += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
  // A CR at i - 1 was already judged by the byte at i, so the tail can start here without counting
  // a CR LF pair twice.
  return ends + countLineEndsFrom(p, i, n);
}
#endif

#if defined(PLATFORM_SCAN_X86)
// The same two searches 32 bytes a step.
__attribute__((target("avx2"))) size_t findAnyOfAvx2(const char* p, size_t n, const ByteSet& set) {
  // Compiled for AVX2 whatever the build flags say, so it may run only after scanKernel() has
  // chosen that kernel.
  __m256i wanted[8];
  for (size_t k = 0; k < set.count; ++k) wanted[k] = _mm256_set1_epi8(set.bytes[k]);
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i hit = set.high ? block : _mm256_setzero_si256();
    for (size_t k = 0; k < set.count; ++k) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(block, wanted[k]));
    if (const unsigned bits = static_cast<unsigned>(_mm256_movemask_epi8(hit)); bits != 0)
      return i + static_cast<size_t>(__builtin_ctz(bits));
  }
  return findAnyOfFrom(p, i, n, set);
}

__attribute__((target("avx2"))) size_t countLineEndsAvx2(const char* p, size_t n) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i zero = _mm256_setzero_si256();
  size_t ends = 0;
  size_t i = 0;
  // 33 bytes because the second load ends one byte beyond the 32 being counted.
  while (i + 33 <= n) {
    __m256i lanes = zero;
    for (int round = 0; round < 255 && i + 33 <= n; ++round, i += 32) {
      const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
      const __m256i isLf = _mm256_cmpeq_epi8(here, lf);
      const __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr));
      lanes = _mm256_sub_epi8(lanes, _mm256_or_si256(isLf, loneCr));
    }
    uint64_t sums[4];  // one sum for each eight lanes
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), _mm256_sad_epu8(lanes, zero));
    ends += static_cast<size_t>(sums[0] + sums[1] + sums[2] + sums[3]);
  }
  return ends + countLineEndsFrom(p, i, n);
}
#endif

}  // namespace

// Returns text.size(), not npos, when nothing matches.
size_t findAnyOf(std::string_view text, const ByteSet& set) {
  switch (scanKernel()) {
#if defined(PLATFORM_SCAN_X86)
    case ScanKernel::Avx2:
      return findAnyOfAvx2(text.data(), text.size(), set);
#endif
#if defined(__SSE2__)
    case ScanKernel::Sse2:
      return findAnyOfSse2(text.data(), text.size(), set);
#endif
    // Also takes a kernel whose case was not compiled into this build.
    default:
      return findAnyOfFrom(text.data(), 0, text.size(), set);
  }
}

size_t countLineEnds(std::string_view text) {
  switch (scanKernel()) {
#if defined(PLATFORM_SCAN_X86)
    case ScanKernel::Avx2:
      return countLineEndsAvx2(text.data(), text.size());
#endif
#if defined(__SSE2__)
    case ScanKernel::Sse2:
      return countLineEndsSse2(text.data(), text.size());
#endif
    default:
      return countLineEndsFrom(text.data(), 0, text.size());
  }
}

// Needs at <= text.size(). In "ab\r\ncd" 5 gives 4, but 3, the LF itself, gives 3, since the CR
// before it already stops the walk.
size_t lineStartBefore(std::string_view text, size_t at) {
  while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
  return at;
}

}  // namespace platform
