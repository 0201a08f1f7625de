// The AVX2 kernel: 32 bytes a step. Built with -mavx2 on x86 and used only
// where the CPU has AVX2.
#include "kernel_ops.hpp"

#if defined(PLATFORM_KERNELS_X86)
#include <immintrin.h>

#include "vector_kernels.hpp"
#include "vector_traits.hpp"

namespace platform::kernels {

const KernelOps kAvx2Ops = opsOf<Avx2>();

}  // namespace platform::kernels
#endif
