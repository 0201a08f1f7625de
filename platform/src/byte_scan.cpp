#include "platform/byte_scan.hpp"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

size_t findAnyOf(std::string_view text, const ByteSet& set) {
  const size_t n = text.size();
  const char* p = text.data();
  size_t i = 0;
#ifdef __SSE2__
  __m128i wanted[8];
  for (size_t k = 0; k < set.count; ++k) wanted[k] = _mm_set1_epi8(set.bytes[k]);
  for (; i + 16 <= n; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = set.high ? block : _mm_setzero_si128();  // the sign bit is what movemask reads
    for (size_t k = 0; k < set.count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, wanted[k]));
    if (const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(hit)); bits != 0)
      return i + static_cast<size_t>(__builtin_ctz(bits));
  }
#endif
  for (; i < n; ++i) {
    const char c = p[i];
    if (set.high && static_cast<uint8_t>(c) >= 128) return i;
    for (size_t k = 0; k < set.count; ++k)
      if (c == set.bytes[k]) return i;
  }
  return n;
}

size_t countLineEnds(std::string_view text) {
  const size_t n = text.size();
  const char* p = text.data();
  size_t ends = 0;
  size_t i = 0;
#ifdef __SSE2__
  // Every LF ends a line, and every CR that no LF follows. Each byte lane
  // counts its hits (a hit is -1, subtracted), summed before a lane can
  // overflow.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  while (i + 17 <= n) {
    __m128i lanes = zero;
    for (int round = 0; round < 255 && i + 17 <= n; ++round, i += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      const __m128i isLf = _mm_cmpeq_epi8(here, lf);
      const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
      lanes = _mm_sub_epi8(lanes, _mm_or_si128(isLf, loneCr));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    ends += static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))) ++ends;
  return ends;
}

size_t lineStartBefore(std::string_view text, size_t at) {
  while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
  return at;
}

}  // namespace platform
