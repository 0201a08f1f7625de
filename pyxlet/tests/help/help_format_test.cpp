/*
 * Pins down the bytes of the help file from both sides, the writer and the reader. Lines are
 * packed by packBlanks and laid out behind an index by buildHelpFile; decodeRecord then finds a
 * topic's text, and splitTopic turns it back into lines. Several tests make that whole round trip,
 * so a change to one side alone shows up. Links and page starts, which are worked out from the
 * unpacked lines, are tested on their own.
 */
#include "pyxlet/help_format.hpp"

#include <gtest/gtest.h>

#include "pyxlet/help_compile.hpp"

namespace pyxlet::helpfmt {
namespace {

TEST(HelpBlankPacking, RunsOfTwoToNineBecomeOneByte) {
  struct Row {
    std::string line;
    std::string packed;
  };
  // The packed byte's value is the length of the run, and nine is taken first: eleven blanks give
  // 9 and 2. Literals are split before "b" because it is a hex digit and would otherwise be read
  // as part of the escape.
  const std::vector<Row> rows = {
      {"a b", "a b"},
      {"a  b", "a\x02" "b"},
      {"a         b", "a\x09" "b"},                  // nine
      {"a          b", "a\x09 b"},                   // ten: nine and a lone blank
      {"a           b", "a\x09\x02" "b"},            // eleven
      {std::string(27, ' '), "\x09\x09\x09"},
      {std::string(3, ' ') + "x" + std::string(8, ' '), "\x03x\x08"},
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("line \"" + row.line + "\"");
    EXPECT_EQ(packBlanks(row.line), row.packed);
    EXPECT_EQ(unpackBlanks(row.packed), row.line);
  }
}

TEST(HelpLines, EveryLineEndCountsAndTheTailIsKeptOnlyWhenAsked) {
  struct Row {
    std::string text;
    std::vector<std::string_view> lines, withTail;
  };
  // A CR LF pair is one line end, and a lone CR or LF is one too. Text that stops right at a line
  // end has no tail, so asking for it adds no empty line.
  const std::vector<Row> rows = {
      {"", {}, {}},
      {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"a\nb\rc", {"a", "b"}, {"a", "b", "c"}},
      {"\r\n\r\n", {"", ""}, {"", ""}},
      {"a\n\rb", {"a", ""}, {"a", "", "b"}},  // LF then CR: two line ends
      {"tail", {}, {"tail"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.text));
    EXPECT_EQ(splitLines(row.text, false), row.lines);
    EXPECT_EQ(splitLines(row.text, true), row.withTail);
  }
}

TEST(HelpBlankPacking, EveryRunLengthSurvivesWriterAndReader) {
  for (int run = 0; run <= 40; ++run) {
    SCOPED_TRACE("run of " + std::to_string(run));
    const std::string line = "<" + std::string(static_cast<std::size_t>(run), ' ') + ">";
    std::string error;
    // Neither the brackets, which look like a link, nor the 84 characters of the doubled line at
    // run 40 stop the build: links and line width are the business of checkTopics.
    const auto file = buildHelpFile({{"MAIN", {line, line + line}}}, error);
    ASSERT_TRUE(file.has_value()) << error;
    const IndexRecord r = decodeRecord(reinterpret_cast<const unsigned char*>(file->data()) + 14);
    // Positions count from 1, hence the minus one. The check comes first because substr throws
    // when it starts past the end and quietly shortens a length that runs over.
    ASSERT_LE(r.position - 1 + r.length, file->size());
    const std::string text = file->substr(r.position - 1, r.length);
    // One byte for each full nine and one for what is left: a run of 19 gives 9, 9 and a lone
    // blank, so 19 / 9 + 1 = 3.
    const std::size_t packedRun = static_cast<std::size_t>(run / 9 + (run % 9 != 0));
    EXPECT_EQ(packBlanks(line).size(), 2 + packedRun);
    EXPECT_EQ(text, packBlanks(line) + "\r\n" + packBlanks(line + line) + "\r\n");
    EXPECT_EQ(splitTopic(text), (std::vector<std::string>{line, line + line}));
  }
}

TEST(HelpFileLayout, SignatureIndexAndPositions) {
  std::string error;
  // The signature, two topics and a record with a blank name take four records of 14 bytes, so
  // MAIN's text starts at position 57. Its two lines fill ten bytes with their line ends, which
  // puts TAGS at 67.
  const auto file = buildHelpFile({{"MAIN", {"one", "two"}}, {"tags", {"three"}}}, error);
  ASSERT_TRUE(file.has_value()) << error;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file->data());
  EXPECT_EQ(file->substr(0, 8), "&PYX_420");
  const IndexRecord main = decodeRecord(bytes + 14);
  const IndexRecord tags = decodeRecord(bytes + 28);
  EXPECT_EQ(decodeRecord(bytes + 42).name, "        ");
  EXPECT_EQ(main.name, "MAIN    ");
  EXPECT_EQ(tags.name, "TAGS    ");
  EXPECT_EQ(main.position, 4u * 14u + 1u);  // 1-based, right after the index
  EXPECT_EQ(file->substr(main.position - 1, main.length), "one\r\ntwo\r\n");
  EXPECT_EQ(tags.position, main.position + main.length);
  EXPECT_EQ(file->substr(tags.position - 1, tags.length), "three\r\n");
  // A record is the name in capitals padded to eight, four bytes of position and two of length,
  // both with the low byte first.
  EXPECT_EQ(encodeRecord("x", 0x01020304, 0x0506), std::string("X       \x04\x03\x02\x01\x06\x05", 14));
}

TEST(HelpFileLayout, TopicTooLongForSixteenBitsIsRefused) {
  std::string error;
  // Each line takes 12 bytes with its CR LF, so the topic needs 84000, while the two length bytes
  // of a record reach only 65535.
  const std::vector<std::string> lines(7000, "0123456789");
  EXPECT_FALSE(buildHelpFile({{"MAIN", lines}}, error).has_value());
  EXPECT_NE(error.find("MAIN"), std::string::npos);
}

TEST(HelpFileLayout, BytesTheReaderWouldMisreadAreRefused) {
  struct Row {
    std::string line;
    bool written;
  };
  // Bytes 2 to 9 would be read back as runs of blanks, and CR or LF as line ends. Their neighbours
  // 1 and 11 mean nothing to the reader and pass through unchanged.
  const std::vector<Row> rows = {
      {"plain", true},      {"\x01 and \x0B stay", true}, {"tab\there", false},
      {"two\x02", false},   {"cr\rinside", false},         {"lf\ninside", false},
      {"\x09", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.line));
    std::string error;
    const auto file = buildHelpFile({{"MAIN", {"ok", row.line}}}, error);
    EXPECT_EQ(file.has_value(), row.written);
    if (file) {
      const IndexRecord r = decodeRecord(reinterpret_cast<const unsigned char*>(file->data()) + 14);
      EXPECT_EQ(splitTopic(file->substr(r.position - 1, r.length)),
                (std::vector<std::string>{"ok", row.line}));
    } else {
      EXPECT_NE(error.find("MAIN"), std::string::npos);
    }
  }
}

TEST(HelpTopicText, LinesEndAtLineEndsAndTrailingTextIsDropped) {
  EXPECT_EQ(splitTopic("a\r\nb\x03" "c\r\ntail"), (std::vector<std::string>{"a", "b   c"}));
  EXPECT_EQ(splitTopic("a\nb\rc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(splitTopic("no line end").empty());
}

TEST(HelpLinks, FoundBetweenAngleBracketsAndNamedByEightCharacters) {
  struct Row {
    std::string line;
    std::vector<std::string> targets;
  };
  // A link runs from the first "<" to the next ">", so a second "<" in between belongs to its
  // text. The target is that text in capitals, cut or padded to eight; "<>" therefore gives eight
  // blanks.
  const std::vector<Row> rows = {
      {"See <Tags> and <Installation>.", {"TAGS    ", "INSTALLA"}},
      {"<MORE...> <back...>", {"MORE... ", "BACK... "}},
      {"a < b <c> d", {" B <C   "}},
      {"unclosed <link", {}},
      {"<>", {"        "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::vector<std::string> targets;
    for (const Link& l : findLinks(row.line)) targets.push_back(l.target());
    EXPECT_EQ(targets, row.targets);
  }
  const auto links = findLinks("x <More...> <BACK...>");
  ASSERT_EQ(links.size(), 2u);
  // Both are 0-based places of the brackets themselves: "<" at 2, seven characters of text, ">" at
  // 10.
  EXPECT_EQ(links[0].open, 2u);
  EXPECT_EQ(links[0].close, 10u);
  EXPECT_TRUE(links[0].isMore());
  EXPECT_TRUE(links[1].isBack());
}

TEST(HelpPages, StartEveryNineteenLines) {
  EXPECT_EQ(pageStart(1), 1);
  EXPECT_EQ(pageStart(19), 1);
  EXPECT_EQ(pageStart(20), 20);
  EXPECT_EQ(pageStart(40), 39);
}

}  // namespace
}  // namespace pyxlet::helpfmt
