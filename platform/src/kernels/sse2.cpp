// The SSE2 kernel: sixteen bytes a step. Built with -msse2 on x86.
#include "kernel_ops.hpp"

#if defined(PLATFORM_KERNELS_X86)
#include <immintrin.h>

#include <cstring>

#include "vector_kernels.hpp"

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

}  // namespace

// Non-temporal stores: the lines of `to` are not read from memory before
// they are overwritten.
void sse2CopyPastCaches(char* to, const char* from, size_t bytes) {
  if ((reinterpret_cast<uintptr_t>(to) | reinterpret_cast<uintptr_t>(from) | bytes) % 16 != 0) {
    if (bytes > 0) std::memcpy(to, from, bytes);
    return;
  }
  auto* d = reinterpret_cast<__m128i*>(to);
  const auto* s = reinterpret_cast<const __m128i*>(from);
  for (size_t k = 0; k < bytes / 16; ++k) _mm_stream_si128(d + k, _mm_load_si128(s + k));
}

void sse2FinishCopiesPastCaches() { _mm_sfence(); }

const KernelOps kSse2Ops = opsOf<Sse2>();

}  // namespace platform::kernels
#endif
