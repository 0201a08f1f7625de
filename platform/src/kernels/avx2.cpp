// The AVX2 kernel: 32 bytes a step. Built with -mavx2 on x86 and used only
// where the CPU has AVX2.
#include "kernel_ops.hpp"

#if defined(PLATFORM_KERNELS_X86)
#include <immintrin.h>

#include "vector_kernels.hpp"

namespace platform::kernels {
namespace {

struct Avx2 {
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

}  // namespace

const KernelOps kAvx2Ops = opsOf<Avx2>();

}  // namespace platform::kernels
#endif
