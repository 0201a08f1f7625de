#pragma once
// The ways the operations of platform/byte_scan.hpp can run: plain C++,
// SSE2 (sixteen bytes a step) or AVX2 (32 bytes a step), each built on
// every x86 machine and used where the CPU has it. All give the same
// results; the fastest that runs here is used unless a ScopedScanKernel says
// otherwise, so that tests can run the program's paths with each kernel in
// turn. No other file of the suite holds vector code.
#include <vector>

namespace platform {

enum class ScanKernel { Plain, Sse2, Avx2 };

// Whether this build and this CPU can run the kernel.
bool scanKernelRuns(ScanKernel kernel);
// The fastest kernel that runs here.
ScanKernel bestScanKernel();
// The kernel the searches use now: the forced one, else the fastest.
ScanKernel scanKernel();
// Every kernel that runs here, plain first.
std::vector<ScanKernel> scanKernelsHere();
const char* scanKernelName(ScanKernel kernel);

// Forces the searches onto a kernel while it lives (one that does not run
// here falls back to the plain one). For tests, on one thread.
class ScopedScanKernel {
 public:
  explicit ScopedScanKernel(ScanKernel kernel);
  ~ScopedScanKernel();
  ScopedScanKernel(const ScopedScanKernel&) = delete;
  ScopedScanKernel& operator=(const ScopedScanKernel&) = delete;

 private:
  int saved_;
};

}  // namespace platform
