// The whole read at start-up: the settings file found, the cache brought up
// to date, the first pass's failures in their order, then the settings.
#include "pyxlet/settings/settings_read.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings_test_support.hpp"

namespace pyxlet {
namespace {

using settings_testing::readFile;
using settings_testing::SettingsDirs;
using settings_testing::writeExecutable;
using settings_testing::writeFile;

// The last three fields are the state expected of the scan once feeding has stopped.
struct ScanRow {
  const char* name;
  std::vector<std::string> lines;
  size_t headers;
  bool main;
  bool end;
};

// [MAIN] is itself counted, so "plain" gives 3 for [MAIN], [DOGS] and [CATS], while [AFTER] lies
// behind the end line. The scan takes "[end]" in any case, unlike the cache rebuild, which accepts
// "[END]" only.
TEST(HeaderScanTest, CountsHeadersUpToTheEndLine) {
  const std::vector<ScanRow> rows = {
      {"plain", {"% header", "[MAIN]", "A=1", "[DOGS]", "[CATS]", "[END]", "[AFTER]"}, 3, true, true},
      {"any case, leading blanks", {"  [main]", "\t[Dogs]", "[end]"}, 2, true, true},
      {"a header needs its ]", {"[MAIN]", "[DOGS", "[END]"}, 1, true, true},
      {"[ in column 1 only", {"[MAIN]", "x[DOGS]", "[END]"}, 1, true, true},
      {"no main", {"[DOGS]", "[END]"}, 1, false, true},
      {"[MAIN] after [END] does not count", {"[END]", "[MAIN]"}, 0, false, true},
      {"no end", {"[MAIN]"}, 1, true, false},
  };
  for (const ScanRow& row : rows) {
    SCOPED_TRACE(row.name);
    HeaderScan scan;
    // feed returns false when no more lines are wanted, and the caller has to stop there.
    for (const std::string& line : row.lines)
      if (!scan.feed(line)) break;
    EXPECT_EQ(scan.headers, row.headers);
    EXPECT_EQ(scan.main, row.main);
    EXPECT_EQ(scan.end, row.end);
  }
}

TEST(HeaderScanTest, NoMainIsReportedBeforeNoEnd) {
  const std::vector<SettingsMessage> noMain = {
      {"No [MAIN] section in PYXLET.INI file...", MessageEffect::Cancels}};
  const std::vector<SettingsMessage> noEnd = {
      {"No [END] section in PYXLET.INI file...", MessageEffect::Cancels}};
  // The braces hold headers, main and end in that order. With both sections missing only [MAIN] is
  // reported: one message at a time.
  EXPECT_EQ(headerFailures({0, false, false}), noMain);
  EXPECT_EQ(headerFailures({3, true, false}), noEnd);
  EXPECT_EQ(headerFailures({0, false, true}), noMain);
  EXPECT_EQ(headerFailures({1, true, true}), std::vector<SettingsMessage>{});
}

class ReadIniTest : public ::testing::Test {
 protected:
  // EDITOR=myed is looked up as a program, so an executable of that name has to exist before the
  // settings are read.
  void SetUp() override { writeExecutable(dirs.bin() + "myed", "#!/bin/sh\n"); }
  // The marker and the notices outlive the call, so a second read in the same test meets the cache
  // and marker left by the first.
  ReadIniResult read(const std::string& command = "QV.MSG") {
    ReadIniInput input{dirs.prog(), command, EditorCharset::Cp437};
    return readIni(input, marker, [this](std::string_view text) { notices.emplace_back(text); });
  }
  std::string sys() const { return dirs.prog() + "PYXLET.SYS"; }

  SettingsDirs dirs;
  platform::ChangeMarker marker{dirs.prog() + "STATE.CHG"};
  std::vector<std::string> notices;
};

// With no settings file there is nothing to build from: no notice, no cache, and an effect that
// ends the program, where a missing section merely cancels.
TEST_F(ReadIniTest, MissingSettingsFileEndsTheProgram) {
  ReadIniResult r = read();
  EXPECT_EQ(r.messages, (std::vector<SettingsMessage>{
                            {"Can't find PYXLET.INI file...||See the 'Help' topic Installation for|more "
                             "information, please.",
                             MessageEffect::EndsProgram}}));
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(std::filesystem::exists(sys()));
}

TEST_F(ReadIniTest, FailuresOfTheFirstPass) {
  struct Row {
    const char* name;
    std::string ini;
    std::string message;
  };
  // The [end] row fails in the rebuild, before the header scan, which would have accepted it. The
  // last row would be a missing [MAIN] by headerFailures' order, but the rebuild refuses the file
  // first and so [END] is named.
  const std::vector<Row> rows = {
      {"no [MAIN]", "YOURNAME=A\r\n[DOGS]\r\n[END]\r\n", "No [MAIN] section in PYXLET.INI file..."},
      {"lower-case [end]", "[MAIN]\r\nYOURNAME=A\r\n[end]\r\n", "No [END] section in PYXLET.INI file..."},
      {"neither: the missing end line stops the rebuild first", "YOURNAME=A\r\n",
       "No [END] section in PYXLET.INI file..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The name is in small letters here, so the search for the settings file must not depend on
    // case. Each row overwrites the file of the row before, and the changed bytes force a new
    // rebuild.
    writeFile(dirs.prog() + "pyxlet.ini", row.ini);
    ReadIniResult r = read();
    EXPECT_EQ(r.messages, (std::vector<SettingsMessage>{{row.message, MessageEffect::Cancels}}));
  }
}

TEST_F(ReadIniTest, ACacheWithoutItsEndLineIsRefused) {
  writeFile(dirs.prog() + "PYXLET.INI", "[MAIN]\r\nYOURNAME=A\r\nEDITOR=myed\r\n[END]\r\n");
  // This read builds the cache and clears the marker; otherwise the damaged file below would
  // simply be rebuilt.
  ASSERT_EQ(read().messages, std::vector<SettingsMessage>{});
  writeFile(sys(), "[MAIN]\r\nYOURNAME=A\r\n");  // damaged by hand; PYXLET.INI unchanged
  // The header scan reads the cache, not PYXLET.INI, though the message names PYXLET.INI.
  EXPECT_EQ(read().messages, (std::vector<SettingsMessage>{
                                 {"No [END] section in PYXLET.INI file...", MessageEffect::Cancels}}));
}

TEST_F(ReadIniTest, SettingsAreReadThroughTheCache) {
  writeFile(dirs.prog() + "PYXLET.INI",
            "[MAIN]\r\nYour Name = Fred\r\nEditor = myed % mine\r\nRIGHTMARGIN=20\r\n"
            "RUNBEFOREPYXLET=scan !F\r\n[DOGS]\r\nLOG=YES\r\n[END]\r\n");
  writeFile(dirs.prog() + "PYXLET.TAG", "tag\r\n");
  ReadIniResult r = read("QUORV.MSG");
  EXPECT_EQ(r.cache, CacheStatus::Rebuilt);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(r.error, 0);
  // 20 lies outside 40 - 79, so the margin falls back to 72; the effect is GoesOn and the settings
  // after it are still read.
  EXPECT_EQ(r.messages, (std::vector<SettingsMessage>{
                            {"ERROR IN PYXLET.INI: incorrect right margin.|Range should be 40 - 79.",
                             MessageEffect::GoesOn}}));
  const Settings& s = r.settings;
  EXPECT_EQ(s.general.yourName, "Fred");
  EXPECT_EQ(s.programs.editor, dirs.bin() + "myed");
  EXPECT_EQ(s.general.rightMargin, 72);
  // !F in the command is replaced by the message file name given on the command line.
  EXPECT_EQ(s.general.runBefore[0].command, "scan QUORV.MSG");
  EXPECT_EQ(s.general.editorCharset, EditorCharset::Cp437);  // the default given
  // [MAIN] is section 0 and [DOGS] section 1, in file order.
  ASSERT_EQ(s.sections.size(), 2u);
  EXPECT_TRUE(s.sections[1].log);
  EXPECT_TRUE(s.sections[0].addTagLine);
  // [MAIN] sets no tag file, so it gets the PYXLET.TAG found in the program directory.
  EXPECT_EQ(s.sections[0].tagFile, dirs.prog() + "PYXLET.TAG");

  ReadIniResult again = read("QUORV.MSG");
  EXPECT_EQ(again.cache, CacheStatus::Fresh);
  EXPECT_EQ(notices.size(), 1u);
  // Reading from the kept cache must give the same settings as the read that built it, default
  // values included.
  EXPECT_EQ(again.settings, r.settings);
}

// The empty PRINTER= yields the default LPT1:, so the settings are filled in even on the help
// path.
TEST_F(ReadIniTest, HelpIsShownEvenWithoutAName) {
  writeFile(dirs.prog() + "PYXLET.INI", "[MAIN]\r\nPRINTER=\r\n[END]\r\n");
  ReadIniResult r = read("/HELP");
  EXPECT_EQ(r.messages, std::vector<SettingsMessage>{});
  EXPECT_EQ(r.settings.general.printer, "LPT1:");
  EXPECT_EQ(read("/LOG").messages.size(), 1u);  // without /HELP the missing name ends the run
}

TEST_F(ReadIniTest, BadInputThroughTheWholeRead) {
  // 100 000 sections (duplicates among them), a 10 MB line, NUL bytes and
  // CR-only line ends, read from the file through the cache.
  std::string ini = "[MAIN]\rYOURNAME=Fred\rEDITOR=myed\rHIGHBIT=" + std::string(10'000'000, '\0') + "x\r";
  // The remainder makes every name occur twice: S0 to S49999, then the same names again.
  for (int i = 0; i < 100'000; ++i) ini += "[S" + std::to_string(i % 50'000) + "]\rLOG=YES\r";
  ini += "[END]\r";
  writeFile(dirs.prog() + "PYXLET.INI", ini);
  ReadIniResult r = read();
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.messages, std::vector<SettingsMessage>{});
  // The length is compared too, so a reader that stopped at a NUL or cut long lines would fail
  // here.
  EXPECT_EQ(r.settings.general.highBit, std::string(10'000'000, '\0') + "x");
  // 100 000 sections plus [MAIN]: duplicates are kept, not merged.
  ASSERT_EQ(r.settings.sections.size(), 100'001u);
  // [MAIN] is 0 and S0 is 1, so S49999 comes first at 50 000 and again at 100 000. The small "s"
  // matches because case doesn't count in labels.
  EXPECT_EQ(chooseSection(r.settings.sections, sectionLabel("s49999")), 50'000u);  // the first of two
}

}  // namespace
}  // namespace pyxlet
