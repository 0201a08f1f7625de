#pragma once
// One table of the byte_scan operations per kernel. Every kernel's table is
// built on every machine where its instructions exist (x86 for SSE2 and
// AVX2), so that the plain one is built and tested everywhere too; the
// vector kernels end each operation with the plain rules (plain_rules.hpp).
#include <cstddef>
#include <cstdint>

#include "platform/byte_scan.hpp"

namespace platform::kernels {

struct KernelOps {
  size_t (*findAnyOf)(const char* p, size_t n, const ByteSet& set);
  size_t (*findAnyOfPairs)(const char* p, size_t n, const PairSet& set);
  uint64_t (*framedFields)(const char* p, size_t n, const FramedField& field);
  size_t (*findLineStarts)(const char* p, size_t n, bool afterLineEnd, const LineStartFilter& filter,
                           uint32_t* starts);
  size_t (*countLineEnds)(const char* p, size_t n);
  void (*copyPastCaches)(char* to, const char* from, size_t bytes);
  void (*finishCopiesPastCaches)();
};

extern const KernelOps kPlainOps;

// A ScanKernel while a ScopedScanKernel lives, else -1: read on every
// operation, so kept where the dispatch reads it without a call.
inline int forcedKernel = -1;
#if defined(__x86_64__) || defined(__i386__)
#define PLATFORM_KERNELS_X86 1
extern const KernelOps kSse2Ops;
extern const KernelOps kAvx2Ops;
// The AVX2 kernel copies with the SSE2 stores.
void sse2CopyPastCaches(char* to, const char* from, size_t bytes);
void sse2FinishCopiesPastCaches();
#endif

}  // namespace platform::kernels
