#pragma once
// The register types of the vector kernels: each kernel's file includes
// this and is built for its instructions (the AVX2 part only where they are
// enabled). Internal linkage, as everything of the kernels.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace platform::kernels {
namespace {

struct Sse2 {
  using Reg = __m128i;
  static constexpr size_t kWidth = 16;
  static Reg load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static Reg splat(char c) { return _mm_set1_epi8(c); }
  static Reg zero() { return _mm_setzero_si128(); }
  static Reg eq(Reg a, Reg b) { return _mm_cmpeq_epi8(a, b); }
  static Reg or_(Reg a, Reg b) { return _mm_or_si128(a, b); }
  static Reg and_(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg andNot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static Reg sub(Reg a, Reg b) { return _mm_sub_epi8(a, b); }
  // The sign bits of the lanes, lane 0 the lowest.
  static uint64_t bits(Reg v) { return static_cast<uint16_t>(_mm_movemask_epi8(v)); }
  static size_t sumLanes(Reg v) {
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
};

#if defined(__AVX2__)
struct Avx2 {
  using Narrow = Sse2;  // for texts shorter than a step
  using Reg = __m256i;
  static constexpr size_t kWidth = 32;
  static Reg load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static Reg splat(char c) { return _mm256_set1_epi8(c); }
  static Reg zero() { return _mm256_setzero_si256(); }
  static Reg eq(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
  static Reg or_(Reg a, Reg b) { return _mm256_or_si256(a, b); }
  static Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg andNot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
  static Reg sub(Reg a, Reg b) { return _mm256_sub_epi8(a, b); }
  static uint64_t bits(Reg v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
  static size_t sumLanes(Reg v) {
    uint64_t sums[4];  // one sum for each eight lanes
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), _mm256_sad_epu8(v, _mm256_setzero_si256()));
    return static_cast<size_t>(sums[0] + sums[1] + sums[2] + sums[3]);
  }
};

#endif

}  // namespace
}  // namespace platform::kernels
