/*
 * Passes text scans and bulk copies on to a table of kernel functions, which ops() picks anew on
 * every call. Only lineStartBefore does its own work, as a plain backward loop.
 */
#include "platform/byte_scan.hpp"

#include "kernels/kernel_ops.hpp"
#include "platform/scan_kernel.hpp"

namespace platform {
namespace {

const kernels::KernelOps& opsOf(ScanKernel kernel) {
  switch (kernel) {
#if defined(PLATFORM_KERNELS_X86)
    case ScanKernel::Avx2: return kernels::kAvx2Ops;
    case ScanKernel::Sse2: return kernels::kSse2Ops;
#endif
    // Also answers for a forced number that matches no case, so ops() always has a table to
    // return.
    default: return kernels::kPlainOps;
  }
}

// The table of the kernel in use: the fastest, found once, unless one is forced.
const kernels::KernelOps& ops() {
  static const kernels::KernelOps& best = opsOf(bestScanKernel());
  // forcedKernel is read on each call, so a change takes effect at the next scan; a negative value
  // means none is forced.
  return kernels::forcedKernel < 0 ? best : opsOf(static_cast<ScanKernel>(kernels::forcedKernel));
}

}  // namespace

size_t findAnyOf(std::string_view text, const ByteSet& set) { return ops().findAnyOf(text.data(), text.size(), set); }

size_t findAnyOfPairs(std::string_view text, const PairSet& set) {
  return ops().findAnyOfPairs(text.data(), text.size(), set);
}

uint64_t framedFields(std::string_view text, const FramedField& field) {
  return ops().framedFields(text.data(), text.size(), field);
}

size_t findLineStarts(std::string_view text, bool afterLineEnd, const LineStartFilter& filter, uint32_t* starts) {
  return ops().findLineStarts(text.data(), text.size(), afterLineEnd, filter, starts);
}

size_t countLineEnds(std::string_view text) { return ops().countLineEnds(text.data(), text.size()); }

void copyPastCaches(char* to, const char* from, size_t bytes) { ops().copyPastCaches(to, from, bytes); }

void finishCopiesPastCaches() { ops().finishCopiesPastCaches(); }

// Needs at <= text.size(). In "ab\ncd", 5 steps back to 3, just after the LF; an at already behind
// a CR or LF comes back unchanged.
size_t lineStartBefore(std::string_view text, size_t at) {
  while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
  return at;
}

}  // namespace platform
