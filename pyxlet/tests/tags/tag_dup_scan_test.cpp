// The block scanner of the duplicate check against a plain reading of the
// rule (split the file into its lines, normalise each, compare) over
// generated files, fed in blocks of every kind of size, with every kernel
// this machine runs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dup_rule_reference.hpp"
#include "platform/scan_kernel.hpp"
#include "pyxlet/tags/tag_dup_scan.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"

namespace pyxlet {
namespace {

using platform::bestScanKernel;
using platform::ScanKernel;
using platform::scanKernelRuns;

bool referenceHasDuplicate(std::string_view file, const std::string& key) {
  return testing_rule::hasDuplicateLine(file, key);
}

// How the block sizes of a run are chosen.
enum class Blocks { Whole, Random, Tiny, Aligned };
const char* blocksName(Blocks b) {
  switch (b) {
    case Blocks::Whole: return "whole";
    case Blocks::Random: return "random";
    case Blocks::Tiny: return "tiny";
    case Blocks::Aligned: return "aligned";
  }
  return "?";
}

bool scannerHasDuplicate(std::string_view file, const std::string& key, ScanKernel kernel, Blocks blocks,
                         std::mt19937& random) {
  const platform::ScopedScanKernel use(kernel);
  DupLineScanner scanner(key, kMaxTagLineLength);
  for (size_t at = 0; at < file.size();) {
    size_t n = file.size() - at;
    if (blocks == Blocks::Random) n = std::uniform_int_distribution<size_t>(1, 300)(random);
    if (blocks == Blocks::Tiny) n = std::uniform_int_distribution<size_t>(1, 3)(random);
    if (blocks == Blocks::Aligned) n = 64 * std::uniform_int_distribution<size_t>(1, 4)(random);
    n = std::min(n, file.size() - at);
    // Each block in a copy of its own, so nothing past its end can be read unseen.
    const std::vector<char> block(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + n));
    if (scanner.feed(block.data(), block.size())) return true;
    at += n;
  }
  return scanner.finish();
}

std::string withRandomCase(std::string_view text, std::mt19937& random) {
  std::string out(text);
  for (char& c : out) {
    if (random() % 2 == 0) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Marks and blanks put between the characters of a text.
std::string withMarks(std::string_view text, std::mt19937& random) {
  static constexpr std::string_view kMarks = " ,.:!?'-()\"";
  std::string out;
  for (char c : text) {
    while (random() % 4 == 0) out += kMarks[random() % kMarks.size()];
    out += c;
  }
  while (random() % 3 == 0) out += kMarks[random() % kMarks.size()];
  return out;
}

// A line that is the text in another form, or nearly so.
std::string lineLike(std::string_view text, std::mt19937& random) {
  std::string line(text);
  switch (random() % 12) {
    case 0: return withMarks(withRandomCase(text, random), random);           // a duplicate
    case 1: return "  " + withRandomCase(text, random) + " ";                 // a duplicate
    case 2: return line.substr(0, random() % (line.size() + 1));              // a prefix
    case 3: return line + static_cast<char>('a' + random() % 26);             // one more letter
    case 4: return static_cast<char>('A' + random() % 26) + line;             // one before it
    case 5: {                                                                 // one character changed
      if (line.empty()) return "x";
      line[random() % line.size()] ^= 0x01;
      return line;
    }
    case 6: return "";                                                        // empty
    case 7: return withMarks("", random) + "?!";                              // marks alone
    case 8: return "the tag line of a cat";                                   // unrelated
    case 9: return std::string(1, static_cast<char>(random() % 256)) + line;  // any byte before it
    case 10: {                                                                // a line end inside it
      if (line.size() < 2) return line;
      line.insert(1 + random() % (line.size() - 1), random() % 2 ? "\r" : "\n");
      return line;
    }
    default: return withMarks(line, random) + std::string(1, '\0') + "x";                  // a NUL inside
  }
}

const char* lineEnd(std::mt19937& random) {
  switch (random() % 4) {
    case 0: return "\n";
    case 1: return "\r";
    default: return "\r\n";
  }
}

std::string generatedFile(std::string_view text, std::mt19937& random) {
  std::string file;
  const int lines = static_cast<int>(random() % 40);
  for (int i = 0; i < lines; ++i) {
    // Lines of filler, most of them, so near misses fall at every offset of a 64-byte chunk.
    if (random() % 3) file += std::string(random() % 70, 'q');
    else file += lineLike(text, random);
    file += lineEnd(random);
  }
  if (random() % 2) file += lineLike(text, random);  // a last line without a line end
  return file;
}

std::vector<ScanKernel> kernelsHere() { return platform::scanKernelsHere(); }
const char* kernelName(ScanKernel k) { return platform::scanKernelName(k); }

TEST(TagDupScan, TheFastestKernelHereIsOneThatRuns) {
  EXPECT_TRUE(scanKernelRuns(bestScanKernel()));
  EXPECT_TRUE(scanKernelRuns(ScanKernel::Plain));
#if defined(__x86_64__)
  EXPECT_TRUE(scanKernelRuns(ScanKernel::Sse2));
#endif
}

// Texts whose keys start with a letter, a digit, a byte whose case pair is
// not a letter, a high byte, a tab; one key of a single character.
TEST(TagDupScan, AgreesWithTheRuleOnGeneratedFiles) {
  const char* texts[] = {"it's fine!", "The sysop's modem", "x", "(A) b", "42 is it", "@home", "`tick",
                         "\x8e\x99 caf\x82", "tab\there", "Zz-top"};
  std::mt19937 random(20261224);
  for (const char* text : texts) {
    const std::string key = dupKey(text);
    ASSERT_FALSE(key.empty()) << text;
    int duplicates = 0, files = 0;
    for (; files < 400; ++files) {
      const std::string file = generatedFile(text, random);
      const bool expected = referenceHasDuplicate(file, key);
      duplicates += expected;
      for (ScanKernel kernel : kernelsHere())
        for (Blocks blocks : {Blocks::Whole, Blocks::Random, Blocks::Tiny, Blocks::Aligned})
          ASSERT_EQ(scannerHasDuplicate(file, key, kernel, blocks, random), expected)
              << "text \"" << text << "\", file " << files << ", kernel " << kernelName(kernel) << ", blocks "
              << blocksName(blocks) << ", file bytes: " << ::testing::PrintToString(file);
    }
    // Both outcomes are well represented, so neither can pass by chance.
    EXPECT_GT(duplicates, files / 5) << text;
    EXPECT_LT(duplicates, files * 4 / 5) << text;
  }
}

// Very long lines: the longest that can be a tag line still counts, one
// byte more does not; blanks that keep a line matching past a block's end,
// and a duplicate right after a line of megabytes.
TEST(TagDupScan, LongLinesAndLinesAcrossBlocks) {
  const std::string key = dupKey("it's fine!");
  const std::string longest = "Its fine" + std::string(kMaxTagLineLength - 8, ' ');
  const std::string tooLong = longest + " ";
  struct Row {
    const char* name;
    std::string file;
    bool duplicate;
  } rows[] = {
      {"longest line with a line end", "a\r\n" + longest + "\r\nb\r\n", true},
      {"longest line at the end without one", "a\r\n" + longest, true},
      {"a byte too long", "a\r\n" + tooLong + "\r\nb\r\n", false},
      {"a byte too long at the end", "a\r\n" + tooLong, false},
      {"marks all the way before it", std::string(60000, '.') + "its fine\n", true},
      {"after a huge line", std::string(3000000, 'h') + "\rits fine\r", true},
      {"after a huge line of marks", std::string(3000000, '-') + "\nits fine", true},
      {"the key ends a huge line", std::string(3000000, 'h') + "its fine\r\n", false},
  };
  std::mt19937 random(7);
  for (const Row& r : rows) {
    ASSERT_EQ(referenceHasDuplicate(r.file, key), r.duplicate) << r.name;
    for (ScanKernel kernel : kernelsHere())
      for (Blocks blocks : {Blocks::Whole, Blocks::Random, Blocks::Aligned})
        EXPECT_EQ(scannerHasDuplicate(r.file, key, kernel, blocks, random), r.duplicate)
            << r.name << ", kernel " << kernelName(kernel) << ", blocks " << blocksName(blocks);
  }
}

}  // namespace
}  // namespace pyxlet
