// The searches, with every kernel that runs here, against the rules byte by
// byte, on texts whose interesting bytes fall at every place of a 16- or
// 32-byte group and across groups (a CR LF split between two of them).
#include "platform/byte_scan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.hpp"
#include "platform/scan_kernel.hpp"

namespace platform {
namespace {

// One text with the number of line ends expected in it; the name labels the row that fails.
struct Case {
  const char* name;
  std::string text;
  size_t lineEnds;
};

TEST(ByteScan, LineEndsCountedAsTheReaderEndsLines) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    // The kernel holds for one pass of the loop body and the former one returns at its end, so the
    // whole table runs on each kernel in turn.
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    // Fifteen bytes put the next byte at index 15, the last place of a 16-byte group: in pad + CR
    // LF the CR is byte 15 and the LF byte 16. Two pads and an 'a' make 31, which moves the same
    // split to bytes 31 and 32.
    const std::string pad(15, 'a');
    const Case cases[] = {
        {"empty", "", 0},
        {"CR LF across two groups", pad + "\r\n" + pad + "\n", 2},
        {"lone CR at a group's end", pad + "\r" + pad + "x\r", 2},
        {"CR LF across two 32-byte groups", pad + pad + "a\r\n" + pad + pad + "\n", 2},
        {"lone CR at a 32-byte group's end", pad + pad + "a\r" + pad + pad + "ax\r", 2},
        {"CR CR LF", "\r\r\n", 2},
        {"LF CR", "\n\r", 2},
        {"CR last byte", std::string(40, 'b') + "\r", 1},
        {"33 CR LF", [] {
           // The pairs start at even offsets, so no group boundary splits one; the 66 line-end
           // bytes must count as 33.
           std::string s;
           for (int i = 0; i < 33; ++i) s += "\r\n";
           return s;
         }(), 33},
        {"9600 lone CRs (more hits than a byte lane holds)", std::string(600 * 16, '\r'), 600 * 16},
    };
    // The row of 9600 CRs gives each byte position 600 hits in 16-byte groups and 300 in 32-byte
    // groups, both past the 255 that an 8-bit counter can hold.
    for (const Case& c : cases) EXPECT_EQ(countLineEnds(c.text), c.lineEnds) << c.name;
  }
}

TEST(ByteScan, AgreesWithByteByByteOnGeneratedTexts) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    // The seed is set again for each kernel, so all of them get the same texts and a failing run
    // number can be repeated.
    Random random(99);
    const char alphabet[] = {'a', ' ', '\r', '\n', '~', '@', '*', '\x80', '\xff', '=', '>'};
    for (int run = 0; run < 3000; ++run) {
      std::string text;
      for (uint32_t n = random.below(150); n > 0; --n)
        text += random.below(4) == 0 ? alphabet[random.below(std::size(alphabet))] : 'x';
      // '~' is in every set, the other members vary by run. '*' and '>' occur in the texts but are
      // never added, so they must not be found.
      ByteSet set;
      set.add('~');
      if (random.below(2)) set.add('@');
      if (random.below(2)) set.add('=');
      set.high = random.below(2) == 0;

      // The text's size stands for "nothing found", which is also what findAnyOf must return then.
      size_t first = text.size(), ends = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The cast matters where char is signed: '\x80' would be negative there and fail the test
        // for 128 and up.
        const bool in = (set.high && static_cast<unsigned char>(c) >= 128) || c == '~' ||
                        (c == '@' && std::string_view(set.bytes, set.count).find('@') != std::string_view::npos) ||
                        (c == '=' && std::string_view(set.bytes, set.count).find('=') != std::string_view::npos);
        if (in && first == text.size()) first = i;
        if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++ends;
      }
      ASSERT_EQ(findAnyOf(text, set), first) << "run " << run;
      ASSERT_EQ(countLineEnds(text), ends) << "run " << run;
      const size_t at = text.empty() ? 0 : random.below(static_cast<uint32_t>(text.size()));
      // Either line-end byte stops the walk back, even inside a CR LF: in "ab\r\n" with at = 3 the
      // byte before is the CR, so the start is 3 itself.
      size_t start = at;
      while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') --start;
      ASSERT_EQ(lineStartBefore(text, at), start) << "run " << run;
    }
  }
}

// The tests above lean on this: inside a ScopedScanKernel the searches use
// its kernel, and the one before comes back when it ends.
TEST(ScanKernel, AForcedKernelHoldsWhileItsScopeLives) {
  EXPECT_TRUE(scanKernelRuns(bestScanKernel()));
  EXPECT_EQ(scanKernel(), bestScanKernel());
  ASSERT_FALSE(scanKernelsHere().empty());
  EXPECT_EQ(scanKernelsHere().front(), ScanKernel::Plain);
  for (ScanKernel outer : scanKernelsHere()) {
    const ScopedScanKernel a(outer);
    EXPECT_EQ(scanKernel(), outer) << scanKernelName(outer);
    {
      // Scopes nest: the inner one must bring back the outer kernel, not the best one.
      const ScopedScanKernel b(ScanKernel::Plain);
      EXPECT_EQ(scanKernel(), ScanKernel::Plain);
    }
    EXPECT_EQ(scanKernel(), outer) << scanKernelName(outer);
  }
  EXPECT_EQ(scanKernel(), bestScanKernel());
  if (!scanKernelRuns(ScanKernel::Avx2)) {
    const ScopedScanKernel c(ScanKernel::Avx2);
    EXPECT_EQ(scanKernel(), ScanKernel::Plain) << "a kernel that cannot run here falls back";
  }
}

}  // namespace
}  // namespace platform
