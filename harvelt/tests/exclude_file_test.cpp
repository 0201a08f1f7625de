// The exclusion file: known tag lines and forbidden words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/exclude_file.hpp"

namespace harvelt {
namespace {

using testing::Harness;
using testing::writeFile;

// The file is written as exclude.txt but announced as EXCLUDE.TXT, so it must be found whatever
// the case of its name. Its nine lines, blank ones and the unterminated last one included, account
// for the nine spins checked at the end.
TEST(ExcludeFile, FillsSeenListAndWordList) {
  Harness h;
  writeFile(h.dir / "exclude.txt",
            "  Don't panic.  \r\n"
            "\r\n"
            "   \r\n"
            "@Windows\r\n"
            "@ spaced\r\n"
            "@\r\n"
            "x" + std::string(75, 'y') + "CUT HERE\r\n"
            "...\n"
            "last line");
  readExcludeFile(h.state);
  // A bare @ adds no word, and the blank behind an @ belongs to the word.
  EXPECT_EQ(h.state.words, (std::vector<std::string>{"Windows", " spaced"}));
  for (const std::string& key : std::vector<std::string>{"DON'TPANIC", "X" + std::string(75, 'Y'), "LASTLINE"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(h.state.seen.count(key), 1u);
  }
  // A key ends after 76 characters: x and 75 y fill it, so the C of CUT HERE must not get in.
  EXPECT_EQ(h.state.seen.count("X" + std::string(75, 'Y') + "C"), 0u);
  EXPECT_EQ(h.console.lines(),
            (std::vector<std::string>{"\xFE Exludefile EXCLUDE.TXT found --> Loading taglines.   "}));
  EXPECT_EQ(h.console.spins(), 9u);
}

TEST(ExcludeFile, NameFromTheConfigurationInTheProgramDirectory) {
  Harness h;
  h.state.excludeFileName = "MYTAGS.EXC";
  writeFile(h.dir / "MYTAGS.EXC", "Known one\r\n");
  readExcludeFile(h.state);
  EXPECT_EQ(h.state.seen.count("KNOWNONE"), 1u);
  EXPECT_TRUE(h.console.shows("\xFE Exludefile MYTAGS.EXC found"));
}

TEST(ExcludeFile, MissingFileShowsNothing) {
  Harness h;
  readExcludeFile(h.state);
  EXPECT_EQ(h.console.transcript, "");
  EXPECT_TRUE(h.state.seen.empty());
}

TEST(ExcludeFile, HugeLineCostsOnlyItsFirstCharacters) {
  Harness h;
  writeFile(h.dir / "EXCLUDE.TXT", std::string(10 * 1024 * 1024, 'a') + "\r\nafter\r\n");
  readExcludeFile(h.state);
  EXPECT_EQ(h.state.seen.count(std::string(76, 'A')), 1u);
  EXPECT_EQ(h.state.seen.count("AFTER"), 1u);
  // The rest of the long line must be skipped, not taken as further lines: in pieces of 76, its
  // 10485760 characters would end in a piece of 40, a third key.
  EXPECT_EQ(h.state.seen.size(), 2u);
}

}  // namespace
}  // namespace harvelt
