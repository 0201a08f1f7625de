/*
 * Checks how LineReader splits a file into lines, reading the same input through blocks of one
 * byte up to the real block size, so that line ends fall on block borders. Tables cover chosen
 * inputs, and a seeded generator compares the reader with plainSplit, a simple splitter over the
 * whole text. Further tests limit the memory used for a very long line and tell a failed read from
 * the end of a file.
 */
#include "platform/lines.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "alloc_tracker.hpp"
#include "platform/clock.hpp"
#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

struct Line {
  std::string text;
  LineEnd end;
  bool operator==(const Line&) const = default;
};

// Lets a failed comparison print the text with its ending, the latter as the enum's number.
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << '"' << l.text << "\"/" << static_cast<int>(l.end);
}

// lastEnd() speaks of the line just returned, so it is taken before the next call. The loop stops
// on a read error just as at the end of the file; only failed() tells them apart.
std::vector<Line> readAll(LineReader& r) {
  std::vector<Line> out;
  while (auto l = r.next()) out.push_back({*l, r.lastEnd()});
  return out;
}

class Lines : public test::TempDirTest {};

TEST_F(Lines, EndingsAcrossBlockSizes) {
  using E = LineEnd;
  struct Row {
    const char* name;
    std::string input;
    std::vector<Line> lines;
    // The ending of the first line, whatever follows: the mixed row expects Lf although CR LF and
    // CR come later.
    LineEnd first;
  };
  // In "\r\n\n\r\r\n" the third ending is a lone CR because another CR follows it, which gives
  // four empty lines. The NUL row passes its length, since a plain literal would stop at the NUL.
  const Row rows[] = {
      {"empty", "", {}, E::None},
      {"crlf", "a\r\nbc\r\n", {{"a", E::CrLf}, {"bc", E::CrLf}}, E::CrLf},
      {"lf", "a\nb", {{"a", E::Lf}, {"b", E::None}}, E::Lf},
      {"cr", "a\rb\r", {{"a", E::Cr}, {"b", E::Cr}}, E::Cr},
      {"mixed", "a\nb\r\nc\rd", {{"a", E::Lf}, {"b", E::CrLf}, {"c", E::Cr}, {"d", E::None}}, E::Lf},
      {"blank lines", "\r\n\n\r\r\n", {{"", E::CrLf}, {"", E::Lf}, {"", E::Cr}, {"", E::CrLf}}, E::CrLf},
      {"lf cr is two ends", "x\n\ry", {{"x", E::Lf}, {"", E::Cr}, {"y", E::None}}, E::Lf},
      {"no ending", "last", {{"last", E::None}}, E::None},
      {"nul bytes", std::string("a\0b\n", 4), {{std::string("a\0b", 3), E::Lf}}, E::Lf},
  };
  for (const auto& row : rows) {
    writeFile("in.txt", row.input);
    // Blocks of one byte part every CR from its LF, so the reader has to remember a CR across a
    // refill.
    for (size_t block : {size_t{1}, size_t{2}, size_t{3}, LineReader::kBlockSize}) {
      SCOPED_TRACE(std::string(row.name) + ", block " + std::to_string(block));
      int fd = ::open("in.txt", O_RDONLY);
      ASSERT_GE(fd, 0);
      LineReader r(fd, LineReader::kUnlimited, block);
      EXPECT_EQ(readAll(r), row.lines);
      EXPECT_EQ(r.firstEnd(), row.first);
      // The offset counts the line-end bytes too, so at the end it equals the file size.
      EXPECT_EQ(r.offset(), row.input.size());
      EXPECT_FALSE(r.failed());
      EXPECT_FALSE(r.next());  // stays at the end
      ::close(fd);
    }
  }
}

TEST_F(Lines, CrLfSplitByTheRealBlockSize) {
  std::string first(LineReader::kBlockSize - 1, 'a');  // the CR is the last byte of block 1
  // Block 2 starts with the LF that completes the first ending. The run of c's reaches one byte
  // into block 3, so that line is pieced together from two blocks.
  writeFile("Split.txt", first + "\r\nb\r" + std::string(LineReader::kBlockSize - 2, 'c') + "\r\n");
  auto r = LineReader::open("SPLIT.TXT");
  ASSERT_TRUE(r);
  auto l = r->next();
  ASSERT_TRUE(l);
  EXPECT_EQ(*l, first);
  EXPECT_EQ(r->lastEnd(), LineEnd::CrLf);
  // One byte more than a block: the LF from block 2 is already consumed when the line is returned.
  EXPECT_EQ(r->offset(), first.size() + 2);
  EXPECT_EQ(r->next().value_or("?"), "b");
  EXPECT_EQ(r->lastEnd(), LineEnd::Cr);
  EXPECT_EQ(r->next().value_or("?").size(), LineReader::kBlockSize - 2);
  EXPECT_EQ(r->lastEnd(), LineEnd::CrLf);
  EXPECT_FALSE(r->next());
}

TEST_F(Lines, LongLinesAreCutWithoutBeingHeld) {
  {
    // Kept in its own scope so the 10 MiB string is freed before allocations are tracked.
    std::string huge(10 * 1024 * 1024, 'x');
    writeFile("huge.txt", "short\r\n" + huge + "\r\ntail");
  }
  auto r = LineReader::open("huge.txt", 100);
  ASSERT_TRUE(r);
  test::startTrackingAllocations();
  auto lines = readAll(*r);
  size_t largest = test::stopTrackingAllocations();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (Line{"short", LineEnd::CrLf}));
  EXPECT_EQ(lines[1], (Line{std::string(100, 'x'), LineEnd::CrLf}));
  EXPECT_EQ(lines[2], (Line{"tail", LineEnd::None}));
  if (test::allocationTrackingAvailable()) {
    EXPECT_GT(largest, 0u);
    // Gathering the whole line and cutting it afterwards would need about 10 MiB and break this
    // limit.
    EXPECT_LT(largest, 1024u * 1024u);
  }
}

TEST_F(Lines, MaxLengthTable) {
  struct Row {
    size_t max;
    std::vector<std::string> lines;
  };
  writeFile("m.txt", "abcdef\nab\r\n\rabc");
  // The limit cuts the text, not the count: even with 0 there are four lines, so an empty line
  // must not be taken for the end. All 15 bytes are consumed in each row.
  const Row rows[] = {
      {0, {"", "", "", ""}},
      {2, {"ab", "ab", "", "ab"}},
      {3, {"abc", "ab", "", "abc"}},
      {LineReader::kUnlimited, {"abcdef", "ab", "", "abc"}},
  };
  for (const auto& row : rows) {
    for (size_t block : {size_t{1}, size_t{4}, LineReader::kBlockSize}) {
      int fd = ::open("m.txt", O_RDONLY);
      LineReader r(fd, row.max, block);
      std::vector<std::string> got;
      while (auto l = r.next()) got.push_back(*l);
      EXPECT_EQ(got, row.lines) << "max " << row.max << " block " << block;
      EXPECT_EQ(r.offset(), 15u);
      ::close(fd);
    }
  }
}

TEST_F(Lines, OpenFailsAndReadErrors) {
  EXPECT_FALSE(LineReader::open("missing.txt"));
  makeDir("dir");
  // Opening a directory for reading succeeds but reading from it fails, which gives a read error
  // on a valid descriptor.
  int fd = ::open("dir", O_RDONLY);
  LineReader r(fd);
  EXPECT_FALSE(r.next());
  EXPECT_TRUE(r.failed());
  ::close(fd);
}

// The reading rules written plainly: a line ends at CR LF, LF or a lone CR;
// a last line without an ending counts when it holds a byte; only the first
// maxLength bytes of a line are kept.
std::vector<Line> plainSplit(const std::string& in, size_t maxLength) {
  std::vector<Line> out;
  size_t at = 0;
  // When an ending is the last thing in the text, the loop stops here, so "a\n" is one line and
  // not two.
  while (at < in.size()) {
    size_t end = at;
    while (end < in.size() && in[end] != '\r' && in[end] != '\n') ++end;
    // Only the kept text is cut; the scan has already found the real end. With a limit of 2,
    // "abcdef\n" gives "ab" and the next line starts at 7.
    std::string text = in.substr(at, std::min(end - at, maxLength));
    if (end == in.size()) {
      out.push_back({text, LineEnd::None});
      break;
    }
    // A CR as the very last byte has no follower to look at and counts as a lone CR.
    const bool crlf = in[end] == '\r' && end + 1 < in.size() && in[end + 1] == '\n';
    out.push_back({text, crlf ? LineEnd::CrLf : in[end] == '\r' ? LineEnd::Cr : LineEnd::Lf});
    at = end + (crlf ? 2 : 1);
  }
  return out;
}

// Generated files of short lines, long lines and runs of line-end bytes, read
// with the reused line into blocks of many sizes, against the plain rules.
TEST_F(Lines, GeneratedFilesAsThePlainRulesHaveThem) {
  // The fixed seed makes a failing file number stand for the same input on the next run.
  Random random(4711);
  for (int i = 0; i < 400; ++i) {
    std::string in;
    const uint32_t pieces = random.below(60);
    for (uint32_t k = 0; k < pieces; ++k) {
      // Three of the six cases add line-end bytes. A CR piece followed by an LF piece merges into
      // one CR LF, which is why the expectation is computed from the finished text.
      switch (random.below(6)) {
        case 0: in += "\r\n"; break;
        case 1: in += '\r'; break;
        case 2: in += '\n'; break;
        case 3: in += std::string(random.below(300), static_cast<char>('a' + random.below(26))); break;
        default: in += std::string(random.below(5), 'x'); break;
      }
    }
    writeFile("gen.txt", in);
    // One draw picks between tiny blocks of 1 to 8 bytes, which split many endings, and blocks of
    // 1 to 700.
    const size_t block = 1 + random.below(random.below(2) ? 8 : 700);
    const size_t max = random.below(3) ? LineReader::kUnlimited : random.below(20);
    const std::vector<Line> expected = plainSplit(in, max);
    int fd = ::open("gen.txt", O_RDONLY);
    ASSERT_GE(fd, 0);
    LineReader r(fd, max, block);
    std::vector<Line> got;
    // Stale content shows that next() replaces the string and does not append to it.
    std::string line = "left over from before";
    while (r.next(line)) got.push_back({line, r.lastEnd()});
    ::close(fd);
    ASSERT_EQ(got, expected) << "file " << i << ", block " << block << ", max " << max;
    EXPECT_EQ(r.offset(), in.size());
    // The call that reports the end also clears the string, even when the file held no line at
    // all.
    EXPECT_TRUE(line.empty());
  }
}

TEST(LineEndText, Table) {
  EXPECT_EQ(lineEndText(LineEnd::CrLf), "\r\n");
  EXPECT_EQ(lineEndText(LineEnd::Lf), "\n");
  EXPECT_EQ(lineEndText(LineEnd::Cr), "\r");
  EXPECT_EQ(lineEndText(LineEnd::None), "");
}

}  // namespace
}  // namespace platform
