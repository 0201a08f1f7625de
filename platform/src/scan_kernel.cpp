/*
 * Chooses which of three scan kernels runs: the most capable one the processor supports, unless an
 * override is set. The override is an int shared by reference with the kernels namespace, and a
 * negative value means none. scanKernel() reads it on each call, while ScopedScanKernel sets it
 * for a scope and then puts the earlier value back.
 */
#include "platform/scan_kernel.hpp"

#include "kernels/kernel_ops.hpp"

namespace platform {
namespace {
int& forced = kernels::forcedKernel;
}

bool scanKernelRuns(ScanKernel kernel) {
  switch (kernel) {
    case ScanKernel::Plain:
      return true;
    case ScanKernel::Sse2:
#if defined(__x86_64__) || defined(__i386__)
      return __builtin_cpu_supports("sse2");
#else
      return false;
#endif
    case ScanKernel::Avx2:
#if defined(__x86_64__) || defined(__i386__)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
  }
  return false;
}

ScanKernel bestScanKernel() {
  // Probed on the first call and kept; later calls return the stored answer.
  static const ScanKernel best = scanKernelRuns(ScanKernel::Avx2)   ? ScanKernel::Avx2
                                 : scanKernelRuns(ScanKernel::Sse2) ? ScanKernel::Sse2
                                                                    : ScanKernel::Plain;
  return best;
}

ScanKernel scanKernel() { return forced < 0 ? bestScanKernel() : static_cast<ScanKernel>(forced); }

std::vector<ScanKernel> scanKernelsHere() {
  std::vector<ScanKernel> kernels;
  for (ScanKernel k : {ScanKernel::Plain, ScanKernel::Sse2, ScanKernel::Avx2})
    if (scanKernelRuns(k)) kernels.push_back(k);
  return kernels;
}

const char* scanKernelName(ScanKernel kernel) {
  switch (kernel) {
    case ScanKernel::Plain: return "plain";
    case ScanKernel::Sse2: return "sse2";
    case ScanKernel::Avx2: return "avx2";
  }
  return "?";
}

ScopedScanKernel::ScopedScanKernel(ScanKernel kernel) : saved_(forced) {
  // An unsupported kernel becomes Plain, so this never forces instructions the processor lacks.
  forced = static_cast<int>(scanKernelRuns(kernel) ? kernel : ScanKernel::Plain);
}

ScopedScanKernel::~ScopedScanKernel() { forced = saved_; }

}  // namespace platform
