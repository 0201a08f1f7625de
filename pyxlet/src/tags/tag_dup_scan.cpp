#include "pyxlet/tags/tag_dup_scan.hpp"

#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PYX_SCAN_X86 1
#endif

namespace pyxlet {
namespace {

enum ByteKind : unsigned char { kRegular, kMark, kLineEnd };

struct ByteTables {
  unsigned char kind[256] = {};
  unsigned char upper[256] = {};
  constexpr ByteTables() {
    for (int b = 0; b < 256; ++b) upper[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    for (char c : kDupKeyMarks) kind[static_cast<unsigned char>(c)] = kMark;
    kind[static_cast<unsigned char>('\r')] = kind[static_cast<unsigned char>('\n')] = kLineEnd;
  }
};
constexpr ByteTables kBytes;

// For 64 bytes: bit i of ends is set when byte i is CR or LF; bit i of
// firsts when a line starting with byte i may have the key. A first byte is
// let through when it equals the key's first byte in either case, or lies
// in 0x20..0x3F, which holds the blank and every mark; matchLine decides.
struct Masks {
  uint64_t ends = 0;
  uint64_t firsts = 0;
};

// Eight bytes at a time in a 64-bit word.
struct PlainKernel {
  static constexpr uint64_t kOnes = 0x0101010101010101u;
  static constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  uint64_t first;
  explicit PlainKernel(unsigned char folded) : first(kOnes * folded) {}
  // 0x80 in each byte of x that is zero, 0 in the others (no borrow between bytes).
  static uint64_t zeroBytes(uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); }
  // The top bit of each byte gathered into 8 bits, byte 0 the lowest.
  static uint64_t gather(uint64_t tops) { return ((tops >> 7) * 0x0102040810204080u) >> 56; }
  Masks of(const unsigned char* p) const {
    Masks m;
    for (unsigned i = 0; i < 8; ++i) {
      uint64_t x = 0;
      std::memcpy(&x, p + 8 * i, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      x = __builtin_bswap64(x);
#endif
      const uint64_t ends = zeroBytes(x ^ (kOnes * '\r')) | zeroBytes(x ^ (kOnes * '\n'));
      const uint64_t firsts = zeroBytes((x | (kOnes * 0x20)) ^ first) | zeroBytes((x & (kOnes * 0xE0)) ^ (kOnes * 0x20));
      m.ends |= gather(ends) << (8 * i);
      m.firsts |= gather(firsts) << (8 * i);
    }
    return m;
  }
};

#if defined(__SSE2__)
struct Sse2Kernel {
  __m128i cr = _mm_set1_epi8('\r');
  __m128i lf = _mm_set1_epi8('\n');
  __m128i bit5 = _mm_set1_epi8(0x20);
  __m128i top3 = _mm_set1_epi8(static_cast<char>(0xE0));
  __m128i first;
  explicit Sse2Kernel(unsigned char folded) : first(_mm_set1_epi8(static_cast<char>(folded))) {}
  Masks of(const unsigned char* p) const {
    Masks m;
    for (unsigned i = 0; i < 4; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const __m128i e = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
      const __m128i f = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, bit5), first),
                                     _mm_cmpeq_epi8(_mm_and_si128(v, top3), bit5));
      m.ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(e))} << (16 * i);
      m.firsts |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(f))} << (16 * i);
    }
    return m;
  }
};
#endif

#if defined(PYX_SCAN_X86)
struct Avx2Kernel {
  __m256i cr, lf, bit5, top3, first;
  __attribute__((target("avx2"))) explicit Avx2Kernel(unsigned char folded)
      : cr(_mm256_set1_epi8('\r')),
        lf(_mm256_set1_epi8('\n')),
        bit5(_mm256_set1_epi8(0x20)),
        top3(_mm256_set1_epi8(static_cast<char>(0xE0))),
        first(_mm256_set1_epi8(static_cast<char>(folded))) {}
  __attribute__((target("avx2"))) Masks of(const unsigned char* p) const {
    Masks m;
    for (unsigned i = 0; i < 2; ++i) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
      const __m256i e = _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf));
      const __m256i f = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(v, bit5), first),
                                        _mm256_cmpeq_epi8(_mm256_and_si256(v, top3), bit5));
      m.ends |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(e))} << (32 * i);
      m.firsts |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(f))} << (32 * i);
    }
    return m;
  }
};
#endif

// The line that starts at data[start] (or, when s.open, the line carried
// over from the last block, going on at data[0]) compared with the key byte
// by byte, marks dropped, until it differs or ends. True when it ends here
// and has the key; a line still matching at the block's end stays open.
bool matchLine(DupScanState& s, const unsigned char* data, size_t size, size_t start) {
  size_t matched = s.open ? s.matched : 0;
  const uint64_t before = s.open ? s.openLength : 0;
  s.open = false;
  const size_t keyLength = s.key.size();
  for (size_t i = start; i < size; ++i) {
    const unsigned char b = data[i];
    switch (kBytes.kind[b]) {
      case kLineEnd:
        return matched == keyLength && before + (i - start) <= s.maxLength;
      case kMark:
        break;
      default:
        if (matched == keyLength || kBytes.upper[b] != static_cast<unsigned char>(s.key[matched])) return false;
        ++matched;
    }
  }
  s.open = true;
  s.matched = matched;
  s.openLength = before + (size - start);
  return false;
}

// One block: the line carried over, then every line that starts in the
// block with a byte that lets it through.
template <class Kernel>
inline bool scanBlock(DupScanState& s, const char* block, size_t size) {
  const auto* data = reinterpret_cast<const unsigned char*>(block);
  if (s.open && matchLine(s, data, size, 0)) return true;
  const Kernel kernel(s.firstFolded);
  bool previousEnded = s.previousEnded;
  // The lines that start in 64 bytes at chunk; a line starts after every
  // line end, and one that starts with a line end is empty.
  auto lines = [&](const Masks& m, size_t chunk, bool lastEnds) {
    const uint64_t starts = ((m.ends << 1) | uint64_t{previousEnded}) & ~m.ends;
    previousEnded = lastEnds;
    for (uint64_t candidates = starts & m.firsts; candidates; candidates &= candidates - 1)
      if (matchLine(s, data, size, chunk + static_cast<size_t>(__builtin_ctzll(candidates)))) return true;
    return false;
  };
  const size_t whole = size & ~size_t{63};
  for (size_t chunk = 0; chunk < whole; chunk += 64) {
    const Masks m = kernel.of(data + chunk);
    if (lines(m, chunk, (m.ends >> 63) != 0)) return true;
  }
  if (const size_t left = size - whole) {
    unsigned char tail[64] = {};
    std::memcpy(tail, data + whole, left);
    Masks m = kernel.of(tail);
    const uint64_t inside = (uint64_t{1} << left) - 1;
    m.ends &= inside;
    m.firsts &= inside;
    if (lines(m, whole, ((m.ends >> (left - 1)) & 1) != 0)) return true;
  }
  s.previousEnded = previousEnded;
  return false;
}

#if defined(__SSE2__)
bool scanSse2(DupScanState& s, const char* block, size_t size) { return scanBlock<Sse2Kernel>(s, block, size); }
#endif
#if defined(PYX_SCAN_X86)
__attribute__((target("avx2"), flatten)) bool scanAvx2(DupScanState& s, const char* block, size_t size) {
  return scanBlock<Avx2Kernel>(s, block, size);
}
#endif

}  // namespace

DupLineScanner::DupLineScanner(std::string key, uint64_t maxLength, ScanKernel kernel)
    : kernel_(scanKernelRuns(kernel) ? kernel : ScanKernel::Plain) {
  state_.key = std::move(key);
  state_.maxLength = maxLength;
  state_.firstFolded = static_cast<unsigned char>(state_.key.empty() ? 0 : (state_.key[0] | 0x20));
}

bool DupLineScanner::feed(const char* data, size_t size) {
  switch (kernel_) {
#if defined(PYX_SCAN_X86)
    case ScanKernel::Avx2:
      return scanAvx2(state_, data, size);
#endif
#if defined(__SSE2__)
    case ScanKernel::Sse2:
      return scanSse2(state_, data, size);
#endif
    default:
      return scanBlock<PlainKernel>(state_, data, size);
  }
}

bool DupLineScanner::finish() const {
  return state_.open && state_.matched == state_.key.size() && state_.openLength <= state_.maxLength;
}

}  // namespace pyxlet
