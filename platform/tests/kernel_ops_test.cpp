// Every operation of byte_scan.hpp through every kernel this machine runs,
// against the plain kernel, and the plain kernel against the rules written
// out here. The texts: every length up to past two 64-byte steps and
// around 128 and 256, each at the start of an exactly sized buffer (so a
// read past its end is seen under the address sanitizer) and at offsets 1
// to 3 of a larger one (unaligned starts), with the bytes that the
// operations look for at random places.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_scan.hpp"
#include "platform/clock.hpp"
#include "platform/scan_kernel.hpp"

namespace platform {
namespace {

bool in(const ByteSet& set, char c) {
  return (set.high && static_cast<unsigned char>(c) >= 128) || std::string_view(set.bytes, set.count).find(c) != std::string_view::npos;
}

size_t anyOfRule(std::string_view t, const ByteSet& set) {
  for (size_t i = 0; i < t.size(); ++i)
    if (in(set, t[i])) return i;
  return t.size();
}

size_t pairsRule(std::string_view t, const PairSet& set) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (in(set.singles, t[i])) return i;
    for (size_t k = 0; k < set.pairCount && i + 1 < t.size(); ++k)
      if (in(set.pairs[k].first, t[i]) && in(set.pairs[k].second, t[i + 1])) return i;
  }
  return t.size();
}

uint64_t framedRule(std::string_view t, const FramedField& f) {
  uint64_t mask = 0;
  for (size_t i = 0; i < 64 && i + f.width + 2 < t.size(); ++i)
    if (in(f.frames, t[i]) && t[i + f.width + 1] == t[i] && in(f.after, t[i + f.width + 2])) mask |= uint64_t{1} << i;
  return mask;
}

std::vector<uint32_t> startsRule(std::string_view t, bool afterEnd, const LineStartFilter& filter) {
  std::vector<uint32_t> starts;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool begins = i == 0 ? afterEnd : t[i - 1] == '\r' || t[i - 1] == '\n';
    const auto b = static_cast<unsigned char>(t[i]);
    const bool passes = (b | 0x20) == filter.letter || (filter.withLowPunct && b >= 0x20 && b <= 0x3F);
    if (begins && t[i] != '\r' && t[i] != '\n' && passes) starts.push_back(static_cast<uint32_t>(i));
  }
  return starts;
}

size_t lineEndsRule(std::string_view t) {
  size_t ends = 0;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == '\n' || (t[i] == '\r' && (i + 1 == t.size() || t[i + 1] != '\n'))) ++ends;
  return ends;
}

// What every operation gives on one text, with the kernel in force.
struct Results {
  size_t anyOf, anyOfHigh, pairs;
  uint64_t framed;
  size_t lineEnds;
  std::vector<uint32_t> starts, startsAfterEnd, startsLetterOnly;
  std::string copied;
  bool operator==(const Results&) const = default;
};

ByteSet setOf(std::string_view bytes, bool high = false) {
  ByteSet set;
  for (char c : bytes) set.add(c);
  set.high = high;
  return set;
}

struct Sets {
  ByteSet anyOf = setOf("~@*");
  ByteSet anyOfHigh = setOf("=", true);
  PairSet pairs = [] {
    PairSet p;
    p.singles = setOf("~<");
    p.pairs[0] = {setOf(".-"), setOf(".!-")};
    p.pairs[1] = {setOf("Q"), setOf("F")};
    p.pairs[2] = {setOf("", true), setOf("\r")};
    p.pairCount = 3;
    return p;
  }();
  FramedField framed = [] {
    FramedField f;
    f.frames = setOf(" -/");
    f.width = 3;
    f.after = setOf("912");
    return f;
  }();
  LineStartFilter letterAndPunct{'t', true};
  LineStartFilter letterOnly{'1', false};
};

Results run(std::string_view t, const Sets& s) {
  Results r;
  r.anyOf = findAnyOf(t, s.anyOf);
  r.anyOfHigh = findAnyOf(t, s.anyOfHigh);
  r.pairs = findAnyOfPairs(t, s.pairs);
  r.framed = framedFields(t, s.framed);
  r.lineEnds = countLineEnds(t);
  auto starts = [&](bool afterEnd, const LineStartFilter& filter) {
    std::vector<uint32_t> out(t.size() + 1);
    out.resize(findLineStarts(t, afterEnd, filter, out.data()));
    return out;
  };
  r.starts = starts(false, s.letterAndPunct);
  r.startsAfterEnd = starts(true, s.letterAndPunct);
  r.startsLetterOnly = starts(true, s.letterOnly);
  // Into a buffer aligned as the copy's callers align theirs, and one byte off.
  alignas(64) char aligned[512 + 1];
  std::memset(aligned, 0, sizeof aligned);
  copyPastCaches(aligned, t.data(), t.size());
  finishCopiesPastCaches();
  r.copied.assign(aligned, t.size());
  copyPastCaches(aligned + 1, t.data(), t.size());
  finishCopiesPastCaches();
  if (std::string_view(aligned + 1, t.size()) != r.copied) r.copied = "the copy one byte off differs";
  return r;
}

Results rules(std::string_view t, const Sets& s) {
  return {anyOfRule(t, s.anyOf),
          anyOfRule(t, s.anyOfHigh),
          pairsRule(t, s.pairs),
          framedRule(t, s.framed),
          lineEndsRule(t),
          startsRule(t, false, s.letterAndPunct),
          startsRule(t, true, s.letterAndPunct),
          startsRule(t, true, s.letterOnly),
          std::string(t)};
}

std::string randomText(Random& random, size_t length) {
  // Mostly filler, so that a hit can fall anywhere, also late in a long text.
  static const char kBytes[] = "~@*=<.-!QF \r\n/Jan912tT,\x80\xff";
  const uint32_t density = 2 + random.below(40);
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text += random.below(density) == 0 ? kBytes[random.below(sizeof kBytes - 1)] : 'x';
  return text;
}

TEST(KernelOps, EveryKernelAgreesWithThePlainOneAndThePlainOneWithTheRules) {
  const Sets sets;
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 140; ++n) lengths.push_back(n);
  for (size_t n : {191, 192, 193, 255, 256, 257, 300}) lengths.push_back(n);
  Random random(20270103);
  for (size_t length : lengths) {
    for (int round = 0; round < 12; ++round) {
      const std::string text = randomText(random, length);
      for (size_t offset = 0; offset < 4; ++offset) {
        // offset 0: the text fills its buffer exactly; else it starts unaligned.
        std::vector<char> buffer(offset == 0 ? length : length + offset + 5, 'x');
        if (length > 0) std::memcpy(buffer.data() + offset, text.data(), length);
        const std::string_view t(buffer.data() + offset, length);
        Results plain;
        {
          const ScopedScanKernel use(ScanKernel::Plain);
          plain = run(t, sets);
        }
        ASSERT_TRUE(plain == rules(t, sets)) << "plain, length " << length << ", text " << ::testing::PrintToString(text);
        for (ScanKernel kernel : scanKernelsHere()) {
          const ScopedScanKernel use(kernel);
          ASSERT_TRUE(run(t, sets) == plain)
              << scanKernelName(kernel) << ", length " << length << ", offset " << offset << ", text "
              << ::testing::PrintToString(text);
        }
      }
    }
  }
}

// Cases the random texts may miss: a hit as the last byte a vector step
// covers and as the first of the next, pairs and fields cut by the text's
// end, a line end as the last byte of a 64-byte step.
TEST(KernelOps, HitsAtTheEdgesOfASteps) {
  const Sets sets;
  std::vector<std::string> texts;
  for (size_t at : {15, 16, 31, 32, 33, 63, 64, 65}) {
    for (std::string_view hit : {"~", "..", "-!", "QF", "\x80\r", " Jan 9", "/Feb/1", "\nt", "\r\n1", "\r"}) {
      std::string t(at, 'x');
      t += hit;
      texts.push_back(t);
      texts.push_back(t + std::string(70, 'x'));
      texts.push_back(t.substr(0, t.size() - 1));  // the pattern cut by the end
    }
  }
  for (const std::string& t : texts) {
    Results plain;
    {
      const ScopedScanKernel use(ScanKernel::Plain);
      plain = run(t, sets);
    }
    ASSERT_TRUE(plain == rules(t, sets)) << ::testing::PrintToString(t);
    for (ScanKernel kernel : scanKernelsHere()) {
      const ScopedScanKernel use(kernel);
      EXPECT_TRUE(run(t, sets) == plain) << scanKernelName(kernel) << ": " << ::testing::PrintToString(t);
    }
  }
}

// The streamed copy of whole aligned blocks, the case the address book sort
// uses, over more than one step of every kernel.
TEST(KernelOps, CopyPastCachesOfAlignedBlocks) {
  for (ScanKernel kernel : scanKernelsHere()) {
    const ScopedScanKernel use(kernel);
    alignas(64) static char from[4096], to[4096];
    Random random(5);
    for (char& c : from) c = static_cast<char>(random.below(256));
    for (size_t bytes : {16, 768, 4096}) {
      std::memset(to, 0, sizeof to);
      copyPastCaches(to, from, bytes);
      finishCopiesPastCaches();
      EXPECT_EQ(std::memcmp(to, from, bytes), 0) << scanKernelName(kernel) << ", " << bytes;
      EXPECT_EQ(bytes == sizeof to || to[bytes] == 0, true) << "nothing past the copy is written";
    }
  }
}

}  // namespace
}  // namespace platform
