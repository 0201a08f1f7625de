// Tag line extraction from message texts: marks, cuts, keys and rejections.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/harvest.hpp"
#include "harvelt/tag_key.hpp"

namespace harvelt {
namespace {

using testing::Harness;

// Checks the path from message text to output file. harvestText finds the marks that begin a line,
// and harvestMatch handles one hit: it trims and cuts the line, rejects listed or known ones,
// writes the rest and returns where the search goes on. Known lines are recognised by the key from
// normalizeTag, held as text in seen for this run and as checksums in dupes for the database. Both
// live in the run state, so tests that compare results use a fresh Harness for each case, with its
// output opened before harvesting.
TEST(TagKey, NormalizeUpperCasesAndDropsBlanksAndPeriods) {
  struct Row {
    std::string text, key;
  } rows[] = {
      {"Hello World.", "HELLOWORLD"},
      {" . . ", ""},
      {"\x84mlaut stays", "\x84MLAUTSTAYS"},  // only a-z change
      {"a,b;c!", "A,B;C!"},
      {std::string(80, 'x'), std::string(76, 'X')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The last row's 80 letters give a key of 76, which is also the longest line that a JAM text
    // yields.
    EXPECT_EQ(normalizeTag(row.text), row.key);
  }
}

// The published check values of the CRC-32 of zip files and Ethernet.
TEST(TagKey, ChecksumIsStandardCrc32) {
  struct Row {
    std::string_view bytes;
    uint32_t crc;
  };
  const Row rows[] = {
      {"", 0u},
      {"a", 0xE8B7BE43u},
      {"abc", 0x352441C2u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  // Both functions must agree on every row, the empty input with its checksum of 0 included.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(tagChecksum(row.bytes), row.crc);
    EXPECT_EQ(crc32Of(row.bytes), row.crc);
  }
}

// The rule as it reads: search the whole text for "... ", each search going on
// behind the previous hit's tag line, then the same for ".!. ".
void harvestByWholeTextSearch(RunState& state, std::string_view text, BaseKind kind) {
  // The outer loop runs over the marks, so every "... " line is written before the first ".!. "
  // line, wherever they stand in the text.
  for (std::string_view mark : {kDotsMark, kBangMark}) {
    size_t from = 0;
    // The + 1 guarantees progress, since a rejected hit may return its own position. In "ab\r...
    // tag\rrest" the hit at 3 returns 10, the CR, and the search goes on at 11.
    for (size_t hit; (hit = text.find(mark, from)) != std::string_view::npos;)
      from = harvestMatch(state, text, hit, kind, "1") + 1;
  }
}

TEST(HarvestText, GivesWhatAWholeTextSearchGives) {
  // A fixed seed, used without a library distribution, gives the same texts on every run, so a
  // failure can be repeated.
  std::mt19937 random(7);
  // Pieces that make marks, near-marks and line ends likely neighbours.
  const std::vector<std::string> pieces = {"... ", ".!. ", "..", ".", "!", " ", "\r", "\n", "\r\n", "ab", "A b"};
  int roundsWithTags = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    for (auto i = random() % 40; i > 0; --i) text += pieces[random() % pieces.size()];
    const BaseKind kind = round % 2 ? BaseKind::Msg : BaseKind::Jam;
    // Two separate states are needed: with a shared one, the second search would find every line
    // already known and write nothing.
    Harness lineStarts, wholeText;
    lineStarts.openOutput();
    wholeText.openOutput();
    harvestText(lineStarts.state, text, kind, "1");
    harvestByWholeTextSearch(wholeText.state, text, kind);
    ASSERT_EQ(lineStarts.output(), wholeText.output()) << "text: " << ::testing::PrintToString(text);
    ASSERT_EQ(lineStarts.state.tagsFound, wholeText.state.tagsFound);
    roundsWithTags += lineStarts.state.tagsFound > 0;
  }
  // Two empty outputs are equal too, so the comparison means something only if enough rounds, at
  // least 41 of 400, really found a line.
  EXPECT_GT(roundsWithTags, 40) << "the generated texts hardly hold tag lines";
}

struct ExtractRow {
  std::string name;
  std::string text;
  BaseKind kind;
  std::string output;
};

TEST(HarvestText, ExtractsTagLinesThatBeginALine) {
  const std::string eighty(80, 'T');
  // Most texts start with "x\r" because a mark at the very first byte has no line end before it
  // and is not taken. The end of the text closes a tag line just as a CR does.
  const ExtractRow rows[] = {
      {"mark at the very first byte", "... First", BaseKind::Msg, ""},
      {"mark after CR", "x\r... First line", BaseKind::Msg, "First line\r\n"},
      {"mark after LF", "x\n.!. Bang", BaseKind::Jam, "Bang\r\n"},
      {"mark inside a line", "Well ... maybe not\r", BaseKind::Msg, ""},
      {"only periods and blanks", "x\r... . . ...  .\r", BaseKind::Msg, ""},
      {"blanks around are trimmed", "x\r...    spaced out   \rmore", BaseKind::Msg, "spaced out\r\n"},
      {"dots before bangs", "x\r.!. Bang\r... Dots\r", BaseKind::Msg, "Dots\r\nBang\r\n"},
      {"mark at the end of the text", "x\r... ", BaseKind::Jam, ""},
      {"*.MSG keeps 75 characters", "x\r... " + eighty, BaseKind::Msg, std::string(75, 'T') + "\r\n"},
      {"JAM keeps 76 characters", "x\r... " + eighty, BaseKind::Jam, std::string(76, 'T') + "\r\n"},
  };
  for (const ExtractRow& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.openOutput();
    harvestText(h.state, row.text, row.kind, "1");
    EXPECT_EQ(h.output(), row.output);
  }
}

TEST(HarvestText, SameTagInOtherCaseBlanksOrPeriodsIsWrittenOnce) {
  Harness h;
  h.openOutput();
  harvestText(h.state, "x\r... Keep it simple.\r", BaseKind::Msg, "1");
  harvestText(h.state, "x\r... KEEP itsimple\r", BaseKind::Msg, "2");
  // Another mark and another message base kind still lead to the key KEEPITSIMPLE, so the first
  // spelling remains the only one written.
  harvestText(h.state, "x\r.!. Keep . it . simple...\r", BaseKind::Jam, "3");
  EXPECT_EQ(h.output(), "Keep it simple.\r\n");
  EXPECT_EQ(h.state.tagsFound, 1u);
  EXPECT_EQ(h.state.seen.count("KEEPITSIMPLE"), 1u);
}

TEST(HarvestText, WordListIsCaseSensitive) {
  Harness h;
  h.openOutput();
  h.state.words = {"Windows"};
  // The listed word is found although "!" follows it directly, so it need not stand between
  // blanks.
  harvestText(h.state, "x\r... I love Windows!\r... I love WINDOWS!\r", BaseKind::Msg, "1");
  EXPECT_EQ(h.output(), "I love WINDOWS!\r\n");
}

TEST(HarvestText, ReportsFoundLinesByDatabaseState) {
  struct Row {
    bool loaded;
    std::vector<uint32_t> dupes;
    std::string shown, output;
  } rows[] = {
      {false, {}, "\xFE Found tagline in message #42\r", "Known\r\nFresh\r\n"},
      {true, {tagChecksum("KNOWN")}, "\xFE Found new tagline in message #42\r", "Fresh\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.loaded ? "with HARVELT.DAT" : "without HARVELT.DAT");
    Harness h;
    h.openOutput();
    h.state.databaseLoaded = row.loaded;
    // The database side holds checksums of normalized keys, so "Known" is matched through the
    // checksum of "KNOWN".
    h.state.dupes.insert(row.dupes.begin(), row.dupes.end());
    harvestText(h.state, "x\r... Known\r... Fresh\r", BaseKind::Msg, "42");
    EXPECT_TRUE(h.console.shows(row.shown));
    EXPECT_FALSE(h.console.shows(row.loaded ? "Found tagline" : "Found new"));
    EXPECT_EQ(h.output(), row.output);
  }
}

TEST(HarvestMatch, ReturnsWhereTheSearchGoesOn) {
  Harness h;
  h.openOutput();
  const std::string text = "ab\r... tag\rrest";
  EXPECT_EQ(harvestMatch(h.state, text, 0, BaseKind::Msg, "1"), 0u);
  EXPECT_EQ(harvestMatch(h.state, text, 3, BaseKind::Msg, "1"), 10u);
  // The returned position does not depend on whether the line was written, so duplicates cannot
  // shift the search.
  EXPECT_EQ(harvestMatch(h.state, text, 3, BaseKind::Msg, "1"), 10u);  // known now, same end
  EXPECT_EQ(h.output(), "tag\r\n");
}

TEST(HarvestMatch, FailedWriteIsARunTimeError) {
  Harness h;
  // On Linux /dev/full opens normally and fails each write with ENOSPC, so the error comes from
  // writing the line and not from opening the file.
  h.state.output = platform::File::open("/dev/full", platform::Access::Write).take();
  ASSERT_TRUE(h.state.output);
  try {
    harvestText(h.state, "x\r... lost?\r", BaseKind::Msg, "1");
    FAIL() << "no error raised";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.number, 101);
  }
  // The key may enter seen only after the write has succeeded; added earlier, a lost line would
  // count as a duplicate from then on.
  EXPECT_EQ(h.state.seen.count("LOST?"), 0u) << "a line that was not written is not known";
}

}  // namespace
}  // namespace harvelt
