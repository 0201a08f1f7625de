// The SSE2 kernel: sixteen bytes a step. Built with -msse2 on x86.
#include "kernel_ops.hpp"

#if defined(PLATFORM_KERNELS_X86)
#include <immintrin.h>

#include <cstring>

#include "vector_kernels.hpp"
#include "vector_traits.hpp"

namespace platform::kernels {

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
