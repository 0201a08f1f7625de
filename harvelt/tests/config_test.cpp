// HARVELT.CFG: keywords in column 1 by prefix, upper-cased; the words they take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/config.hpp"

namespace harvelt {
namespace {

using testing::Harness;

struct Area {
  AreaEntry::Type type;
  std::string name;
  std::string path;  // "~" stands for the host directory
};

// The defaults describe a state that no line has changed, so a row lists only what its own lines
// bring about; the lines of one row act on the same state in turn.
struct ConfigRow {
  const char* label;
  std::vector<std::string> lines;
  bool gecho = false;
  bool autoAppend = false;
  std::string excludeFile = "EXCLUDE.TXT";
  std::vector<std::string> noScan = {};
  std::vector<Area> areas = {};
};

// SCAN keeps the case of names and paths, gives Msg unless the third word is JAM in either case
// (JaMx is not), and adds a slash to a Msg path lacking one. Keywords match by prefix, so SCANNER
// /mail/x X leaves NER as the path, /mail/x as the name and X as an unknown type, hence Msg.
TEST(Config, KeywordLines) {
  constexpr auto Msg = AreaEntry::Type::Msg;
  constexpr auto Jam = AreaEntry::Type::Jam;
  const std::string longWord(70, 'n');
  const ConfigRow rows[] = {
      {"flags in mixed case", {"GEchoMode", "autoappend yes please"}, true, true},
      {"keyword not in column 1", {" GECHOMODE", "\tAUTOAPPEND", "  NOSCAN FIDO"}},
      {"comments and near misses", {"; GECHOMODE", "GECHO", "AUTO APPEND", ""}},
      {"NOSCAN takes one word as written", {"NOSCAN  Fido.Linux trailing words", "noscan " + longWord},
       false, false, "EXCLUDE.TXT", {"Fido.Linux", std::string(60, 'n')}},
      {"NOSCAN without a word", {"NOSCAN", "NOSCAN   "}},
      {"EXCLUDEFILE", {"ExcludeFile   MYTAGS.EXC more"}, false, false, "MYTAGS.EXC"},
      {"EXCLUDEFILE without a word keeps the default", {"EXCLUDEFILE"}},
      {"SCAN entries",
       {"SCAN /mail/net NETMAIL", "scan jam/linux LINUX jam", "SCAN /mail/loc/ Local.Chat JaMx",
        "SCAN \\mail\\old\\ OLD MSG"},
       false, false, "EXCLUDE.TXT", {},
       {{Msg, "NETMAIL", "/mail/net/"},
        {Jam, "LINUX", "~/jam/linux"},
        {Msg, "Local.Chat", "/mail/loc/"},
        {Msg, "OLD", "\\mail\\old\\"}}},
      {"SCANNER is a SCAN line whose path follows the keyword", {"SCANNER /mail/x X"},
       false, false, "EXCLUDE.TXT", {}, {{Msg, "/mail/x", "~/NER/"}}},
      {"SCAN without a path adds nothing", {"SCAN", "SCAN    "}},
      {"SCAN name is cut, a long path is kept whole",
       {"SCAN /" + std::string(60, 'p') + " " + std::string(70, 'a') + " JAM"},
       false, false, "EXCLUDE.TXT", {}, {{Jam, std::string(60, 'a'), "/" + std::string(60, 'p')}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Harness h;
    for (const auto& line : row.lines) applyConfigLine(h.state, line);
    EXPECT_EQ(h.state.gechoMode, row.gecho);
    EXPECT_EQ(h.state.autoAppend, row.autoAppend);
    EXPECT_EQ(h.state.excludeFileName, row.excludeFile);
    EXPECT_EQ(h.state.noScanList, row.noScan);
    ASSERT_EQ(h.state.areas.size(), row.areas.size());
    for (size_t i = 0; i < row.areas.size(); ++i) {
      const auto& got = h.state.areas[i];
      std::string path = row.areas[i].path;
      // Only the leading ~ is replaced; hostDir has no trailing slash here, so the ~ in a row must
      // be followed by one.
      if (path[0] == '~') path = h.state.hostDir + path.substr(1);
      EXPECT_EQ(got.type, row.areas[i].type) << i;
      EXPECT_EQ(got.name, row.areas[i].name) << i;
      EXPECT_EQ(got.path, path) << i;
      EXPECT_FALSE(got.noScan) << i;
    }
  }
}

// Pins the words and their order, so adding or moving a keyword fails here until this list is
// changed too.
TEST(Config, KeywordTableIsTestedInItsOrder) {
  std::vector<std::string_view> words;
  for (const auto& keyword : configKeywords()) words.push_back(keyword.word);
  EXPECT_EQ(words, (std::vector<std::string_view>{"GECHOMODE", "AUTOAPPEND", "NOSCAN", "EXCLUDEFILE", "SCAN"}));
}

// Paths kept run from 0 to 499, and the five lines beyond the limit are dropped. A SCAN line with
// a path but no name still makes an entry.
TEST(Config, AreaTableStopsAtItsLimit) {
  Harness h;
  for (size_t i = 0; i < RunState::kMaxAreas + 5; ++i) applyConfigLine(h.state, "SCAN /m/" + std::to_string(i));
  ASSERT_EQ(h.state.areas.size(), RunState::kMaxAreas);
  EXPECT_EQ(h.state.areas.back().path, "/m/499/");
}

// A missing file is reported on the console and by the false return, with nothing thrown, so a
// caller can go on with the defaults.
TEST(Config, MissingFileKeepsTheDefaults) {
  Harness h;
  EXPECT_FALSE(readConfig(h.state, h.dir / "HARVELT.CFG"));
  EXPECT_EQ(h.console.lines(), std::vector<std::string>{"\xFE Could not open HARVELT.CFG!"});
  EXPECT_FALSE(h.state.gechoMode);
  EXPECT_TRUE(h.state.areas.empty());
}

TEST(Config, ReadsEveryLineEndAndSurvivesAHugeLine) {
  Harness h;
  // The line ends here are CR LF, a lone CR, a lone LF and none at all. The first line matches no
  // keyword and is ignored; the 10 MB word is cut to 60 characters, and the line after it must
  // still be read from its start.
  std::string text = "harvelt.cfg of a Linux point\r\nAUTOAPPEND\rNOSCAN " + std::string(10 * 1024 * 1024, 'x') +
                     "\nNOSCAN AFTER.HUGE\nSCAN /m/last LAST";  // no line end at the very end
  testing::writeFile(h.dir / "harvelt.cfg", text);
  EXPECT_TRUE(readConfig(h.state, h.dir / "HARVELT.CFG"));  // found without regard to case
  EXPECT_EQ(h.console.lines(), std::vector<std::string>{"\xFE Reading HARVELT.CFG"});
  EXPECT_TRUE(h.state.autoAppend);
  EXPECT_EQ(h.state.noScanList, (std::vector<std::string>{std::string(60, 'x'), "AFTER.HUGE"}));
  ASSERT_EQ(h.state.areas.size(), 1u);
  EXPECT_EQ(h.state.areas[0].path, "/m/last/");
}

}  // namespace
}  // namespace harvelt
