// The plain kernel: the rules byte by byte, on every machine.
#include <cstring>

#include "kernel_ops.hpp"
#include "plain_rules.hpp"

namespace platform::kernels {
namespace {

size_t findAnyOf(const char* p, size_t n, const ByteSet& set) { return findAnyOfFrom(p, 0, n, set); }
size_t findAnyOfPairs(const char* p, size_t n, const PairSet& set) { return findAnyOfPairsFrom(p, 0, n, set); }
uint64_t framedFields(const char* p, size_t n, const FramedField& field) { return framedFieldsFrom(p, 0, n, field); }
size_t findLineStarts(const char* p, size_t n, bool afterLineEnd, const LineStartFilter& filter, uint32_t* starts) {
  return findLineStartsFrom(p, 0, n, afterLineEnd, filter, starts);
}
size_t countLineEnds(const char* p, size_t n) { return countLineEndsFrom(p, 0, n); }
void copyPastCaches(char* to, const char* from, size_t bytes) {
  if (bytes > 0) std::memcpy(to, from, bytes);
}
void finishCopiesPastCaches() {}

}  // namespace

const KernelOps kPlainOps = {findAnyOf,     findAnyOfPairs, framedFields, findLineStarts, countLineEnds,
                             copyPastCaches, finishCopiesPastCaches};

}  // namespace platform::kernels
