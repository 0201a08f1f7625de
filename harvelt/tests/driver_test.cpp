// Whole runs of the harvester on a plain console, in temporary directories:
// the command forms, HARVELT.CFG and QV.BBS together, the keys of the scan
// loop, the totals and the ways a run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "platform/program_info.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/banner.hpp"
#include "harvelt/driver.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/plain_console.hpp"
#include "harvelt/run_state.hpp"
#include "platform/text.hpp"
#include "textui/cp437.hpp"

namespace harvelt {
namespace {

using testing::TempDir;
using testing::readFile;
using testing::writeFile;

// A plain console that can act once when a given text is written: make keys
// wait, let time pass, or fail the way a run can fail.
class ScriptedConsole : public PlainConsole {
 public:
  ScriptedConsole(std::ostream& out) : PlainConsole(out, true) {}

  // Compared with the whole text of one write call, so a text that is written in pieces or as part
  // of a longer one does not fire.
  std::string trigger;  // the written text that fires the action
  int triggerCount = 1; // on its n-th appearance
  std::function<void()> action;
  std::vector<int> keys;  // waiting after the action
  bool isInteractive = false;  // true: the overwrite question waits for keys

  // The text goes to the real console first, so the action finds it already on the screen. An
  // exception thrown by the action leaves through this call into the code that was writing, which
  // is how the tests make a run fail at a chosen point.
  void write(std::string_view text) override {
    PlainConsole::write(text);
    if (action && text == trigger && --triggerCount == 0) {
      // The action is taken out and cleared before it is called, because it may install a
      // successor. Clearing it afterwards would wipe that successor, and assigning over a function
      // that is still running would destroy it.
      auto fire = std::move(action);
      action = nullptr;
      fire();
    }
  }
  bool keyWaiting() override { return !keys.empty(); }
  bool interactive() const override { return isInteractive; }
  // Hands out the keys in order and never blocks: with none left it returns 0.
  int readKey() override {
    if (keys.empty()) return 0;
    int key = keys.front();
    keys.erase(keys.begin());
    return key;
  }
};

// A program directory and a host directory with *.MSG areas listed in QV.BBS.
struct Installation {
  // The members depend on their order: the paths are built from dir, and console writes to out, so
  // both have to be constructed before their users.
  TempDir dir;
  std::string programDir = dir / "prog";
  std::string hostDir = dir / "host";
  std::string outputFile = dir / "NEW.TAG";
  std::ostringstream out;
  std::ostringstream faultMessages;  // the fault report without a terminal
  ScriptedConsole console{out};
  // This clock moves only when a test advances it, which is why the expected scanning times are
  // exactly zero elsewhere.
  platform::FakeClock clock{platform::Date{2026, 12, 22, 2}, 0};

  // Writing a file makes the program directory exist. The host directory is deliberately not made
  // here, so a test that adds no areas runs without one.
  Installation() { writeFile(programDir + "/README", "program directory"); }

  // An area directory with one message per tag line.
  void addMsgArea(const std::string& path, const std::vector<std::string>& tags) {
    // The files are numbered from 1, so a second call for the same path replaces the first
    // messages and adds the rest. The tag line follows "... " at the end of the text.
    for (size_t i = 0; i < tags.size(); ++i)
      writeFile(path + "/" + std::to_string(i + 1) + ".MSG",
                testing::msgFile("Hello,\r\nsome text\r\n... " + tags[i] + "\r\n"));
  }
  // Areas AREA1..AREAn in QV.BBS, each with two messages.
  void addHostAreas(int count, std::string_view extraWords = "") {
    std::string bbs;
    for (int a = 1; a <= count; ++a) {
      // The name serves as both the path, relative to the host directory, and the area's name. It
      // also goes into the tag lines, so that no two areas share one and the duplicate check does
      // not disturb the counts.
      std::string name = "AREA" + std::to_string(a);
      addMsgArea(hostDir + "/" + name, {name + " first tag", name + " second tag"});
      // The extra words follow the message base type, as in "AREA1 AREA1 MSG noscan".
      bbs += name + " " + name + " MSG " + std::string(extraWords) + "\r\n";
    }
    writeFile(hostDir + "/QV.BBS", bbs);
  }
  void config(const std::string& text) { writeFile(programDir + "/HARVELT.CFG", text); }

  // An empty list stands for the ordinary scan with host directory and output file. A run with no
  // arguments at all can therefore not be made through this method.
  int run(std::vector<std::string> args = {}) {
    if (args.empty()) args = {hostDir, outputFile};
    // The fault report is directed into the temporary directory, and its messages into a string,
    // so that tests can look at both.
    return runWithFaultReport(console, clock, args, RunOptions{programDir, FaultReportTarget{dir.path(), &faultMessages}});
  }
  // Splits everything written since the installation was made, including lines that have left the
  // screen. After two runs it holds the lines of both.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out.str());
    // Back to the CP437 bytes that were written.
    for (std::string line; std::getline(in, line);) result.push_back(textui::utf8ToCp437(line));
    return result;
  }
  // The whole line has to match, including any trailing blanks.
  bool shows(const std::string& line) const {
    auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // The names of the areas in their "Scanning" lines, in order.
  std::vector<std::string> scannedAreas() const {
    std::vector<std::string> names;
    for (const auto& line : lines()) {
      // The name starts six characters after the match, the length of " area ". The "Scanning
      // time" line has the same beginning but lacks this word, so it is not taken for an area.
      auto at = line.find(" area ");
      if (line.rfind("\xFE Scanning ", 0) == 0 && at != std::string::npos) names.push_back(line.substr(at + 6));
    }
    return names;
  }
  std::vector<std::string> totals() const {
    std::vector<std::string> result;
    for (const auto& line : lines())
      if (line.rfind("\xFE Total", 0) == 0 || line.rfind("\xFE Scanning time", 0) == 0) result.push_back(line);
    return result;
  }
};

// The time is passed with its padding, so "  0min  0sec" gives three blanks after the colon.
std::vector<std::string> expectedTotals(int areas, int messages, int tags, std::string_view time) {
  return {"\xFE Total areas scanned : " + std::to_string(areas),
          "\xFE Total messages scanned : " + std::to_string(messages),
          "\xFE Total taglines found : " + std::to_string(tags), "\xFE Scanning time : " + std::string(time)};
}

TEST(CommandLine, SwitchFormsAndUsage) {
  struct Row {
    std::vector<std::string> args;
    Mode mode;
  };
  // One argument alone gives the usage text, even a good directory. With two, the letter after the
  // switch character decides, so "-Add" works like "-a". A slash needs more care: "/A" is the
  // switch, but "/A/qv" has a second slash and is a directory. A third argument does not change
  // the mode.
  const Row rows[] = {
      {{}, Mode::Usage},
      {{"/home/joe/qv"}, Mode::Usage},
      {{"-a"}, Mode::Usage},
      {{"-a", "TAGS.TXT"}, Mode::Add},
      {{"/A", "TAGS.TXT"}, Mode::Add},
      {{"-Add", "TAGS.TXT"}, Mode::Add},
      {{"-x", "TAGS.TXT"}, Mode::Usage},
      {{"/", "TAGS.TXT"}, Mode::Scan},  // the root directory
      {{"/x", "TAGS.TXT"}, Mode::Usage},
      {{"host", "OUT.TAG"}, Mode::Scan},
      {{"/home/joe/qv", "OUT.TAG"}, Mode::Scan},
      {{"/A/qv", "OUT.TAG"}, Mode::Scan},
      {{"host", "OUT.TAG", "extra"}, Mode::Scan},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    EXPECT_EQ(parseCommandLine(row.args), row.mode);
  }
}

TEST(CommandLine, HostDirectoryLosesTrailingSeparators) {
  // Backslashes are removed like slashes, but a lone "/" has to stay, since an empty name would no
  // longer mean the root directory.
  const std::pair<std::string, std::string> rows[] = {
      {"/home/joe/qv///", "/home/joe/qv"}, {"qv\\", "qv"}, {"/", "/"}, {"qv", "qv"}};
  for (const auto& [given, expected] : rows) {
    SCOPED_TRACE(given);
    EXPECT_EQ(hostDirectoryOf(given), expected);
  }
}

TEST(ScanningTime, IsRealElapsedTimeRounded) {
  // Rounding comes before the split into minutes and seconds: 59,500 ms become 60 seconds and then
  // 1 min 0 sec, never 0 min 60 sec. Likewise 3,725,500 ms become 3,726 seconds, which is 62 min 6
  // sec. A negative time counts as zero, and minutes past 999 widen the field instead of being
  // cut.
  const std::pair<int64_t, std::string> rows[] = {
      {0, "  0min  0sec"},       {499, "  0min  0sec"},       {500, "  0min  1sec"},
      {59'499, "  0min 59sec"},  {59'500, "  1min  0sec"},     {3'725'500, " 62min  6sec"},  // past the hour
      {-5, "  0min  0sec"},      {60'000'000, "1000min  0sec"},
  };
  for (const auto& [ms, text] : rows) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(scanningTime(ms), text);
  }
}

TEST(Run, UsageShowsBothFormsInTheirColours) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"-x", "FILE"}, {"-a"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Installation inst;
    // An empty list would start a scan here, so that row runs with a single argument instead.
    EXPECT_EQ(inst.run(args.empty() ? std::vector<std::string>{"only-one"} : args), 0);
    const auto& screen = inst.console.screen();
    std::vector<int> bannerColours;
    // Column 1 is enough, as it shows the colour each banner line starts in.
    for (int row = 1; row <= 6; ++row) bannerColours.push_back(screen.at(row, 1).attr);
    EXPECT_EQ(bannerColours, (std::vector<int>{25, 27, 27, 25, 14, 9}));
    int scanForm = 0, addForm = 0;
    for (int row = 1; row <= 25; ++row) {
      std::string text = screen.rowBytes(row);
      if (text.find("HARVELT <host directory> <output file>") != std::string::npos) scanForm = row;
      if (text.find("HARVELT -A <tag file>") != std::string::npos) addForm = row;
      // The tilde only switches the highlighting in the usage text and must not reach the screen.
      EXPECT_EQ(text.find('~'), std::string::npos) << row;
    }
    ASSERT_NE(scanForm, 0);
    ASSERT_NE(addForm, 0);
    EXPECT_EQ(screen.at(scanForm, 3).attr, 11);   // "~HARVELT ..." highlighted
    EXPECT_EQ(screen.at(scanForm + 1, 7).attr, 7);  // the explanation is not
    // The usage text ends the run before the first line of a scan, and before anything is created
    // in the program directory.
    EXPECT_FALSE(inst.shows(std::string("\xFE Available memory : ")));
    EXPECT_EQ(platform::fileExists(inst.programDir + "/HARVELT.DAT"), platform::EntryKind::None);
  }
}

// Every exit status is in the usage text (highlighted, as "~N~") and has a
// line of its own in the manual's list ("   N    meaning").
TEST(Banner, UsageAndManualListEveryExitStatus) {
  const std::string usage(usageText());
  std::ifstream manualFile(std::string(PYX_TEST_SOURCE_DIR) + "/pyxlet/manual/HARVELT.txt");
  // Without the manual each status below would be reported as unlisted, which would hide the real
  // cause.
  ASSERT_TRUE(manualFile) << "the manual's source";
  std::vector<std::string> manual;
  for (std::string line; std::getline(manualFile, line);) manual.push_back(line);
  for (ExitCode code : kExitCodes) {
    SCOPED_TRACE(code);
    const std::string number = std::to_string(code);
    // The tildes belong to the search: a bare "1" would also be found inside "251".
    EXPECT_NE(usage.find("~" + number + "~"), std::string::npos);
    // Numbers are right-aligned in four columns, so 0 gets three blanks before it and 255 gets
    // one. A number of more than four digits would make the unsigned subtraction wrap round.
    const std::string listed = std::string(4 - number.size(), ' ') + number + "    ";
    EXPECT_TRUE(std::any_of(manual.begin(), manual.end(), [&](const std::string& l) { return l.starts_with(listed); }));
  }
}

TEST(Banner, ColouredBlockIsEvenlyWide) {
  auto lines = bannerLines();
  ASSERT_EQ(lines.size(), 6u);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(lines[i].text.size(), lines[0].text.size()) << i;
}

TEST(Run, AddModeInBothSwitchForms) {
  for (std::string sw : {"-a", "/A"}) {
    SCOPED_TRACE(sw);
    // A new installation for each form, so that the second one also has to create its database.
    Installation inst;
    writeFile(inst.dir / "REVIEWED.TAG", "First tag\r\nSecond tag\r\n");
    EXPECT_EQ(inst.run({sw, inst.dir / "REVIEWED.TAG"}), 0);
    EXPECT_TRUE(inst.shows("\xFE No DATFile found! Creating new one... "));
    EXPECT_EQ(readFile(inst.programDir + "/HARVELT.DAT").size(), 3u + 2 * 4);
  }
}

TEST(Run, ScanModeInItsOrder) {
  Installation inst;
  inst.addHostAreas(1);
  EXPECT_EQ(inst.run(), 0);
  auto lines = inst.lines();
  std::vector<std::string> milestones;
  // Keeps the known beginnings in the order they were written. The comparison below therefore
  // fails for a missing or repeated line as well as for one out of place.
  for (const auto& line : lines)
    for (std::string_view start : {"\xFE Available memory : ", "\xFE Could not open HARVELT.CFG!",
                                   "\xFE Unable to find datfile", "\xFE Reading QV.BBS", "# Press any key",
                                   "\xFE Scanning MSG", "\xFE Done!", "\xFE Total areas"})
      if (line.rfind(start, 0) == 0) milestones.emplace_back(start);
  EXPECT_EQ(milestones, (std::vector<std::string>{"\xFE Available memory : ", "\xFE Could not open HARVELT.CFG!",
                                                  "\xFE Unable to find datfile", "\xFE Reading QV.BBS",
                                                  "# Press any key", "\xFE Scanning MSG", "\xFE Done!",
                                                  "\xFE Total areas"}));
  EXPECT_EQ(inst.totals(), expectedTotals(1, 2, 2, "  0min  0sec"));
  EXPECT_EQ(readFile(inst.outputFile), "AREA1 first tag\r\nAREA1 second tag\r\n");
  // The rule on row 16 and the totals inside the window below it.
  const auto& screen = inst.console.screen();
  // The rule fills 79 columns and leaves the last one blank.
  EXPECT_EQ(screen.rowBytes(16), std::string(79, '\xC4') + " ");
  EXPECT_EQ(screen.cursor.row, 24);
}

TEST(Run, ScanEntriesComeBeforeTheHostAreas) {
  Installation inst;
  inst.addHostAreas(3);
  inst.addMsgArea(inst.dir / "extra1", {"extra one"});
  inst.addMsgArea(inst.hostDir + "/rel", {"relative one"});
  // The first path is absolute and needs no type. The third line shows that the keyword may be in
  // lower case, that "rel" is looked up under the host directory, and that the area name keeps its
  // spelling.
  inst.config("SCAN " + (inst.dir / "extra1") + " EXTRA1\r\nSCANNER\r\nscan rel Relative.Area msg\r\n");
  EXPECT_EQ(inst.run(), 0);
  EXPECT_TRUE(inst.shows("\xFE Reading HARVELT.CFG"));
  EXPECT_TRUE(inst.shows("\xFE Areas : 6"));  // SCANNER's "NER" counts too
  EXPECT_EQ(inst.scannedAreas(), (std::vector<std::string>{"EXTRA1", "Relative.Area", "AREA1", "AREA2", "AREA3"}));
  EXPECT_TRUE(inst.shows("# AreaPath " + inst.hostDir + "/NER/ does not exist!"));
  // Six entries are in the table, but NER has no directory, so five areas count: two with one
  // message each and three with two, which makes eight.
  EXPECT_EQ(inst.totals(), expectedTotals(5, 8, 8, "  0min  0sec"));
}

TEST(Run, NoScanIsExactAndStartsInColumnOne) {
  Installation inst;
  inst.addHostAreas(4);
  // Only the last line excludes its area. "area2" differs from AREA2 in case, and the second line
  // has a blank before the keyword. The keyword itself may be in any case, and words after the
  // name are ignored.
  inst.config("NOSCAN area2\r\n NOSCAN AREA3\r\nNoScan AREA4 comment\r\n");
  EXPECT_EQ(inst.run(), 0);
  EXPECT_EQ(inst.scannedAreas(), (std::vector<std::string>{"AREA1", "AREA2", "AREA3"}));
  EXPECT_TRUE(inst.shows("\xFE Skipping AREA4"));
  EXPECT_EQ(inst.totals(), expectedTotals(3, 6, 6, "  0min  0sec"));
}

TEST(Run, NoScanFlagOfTheAreaList) {
  Installation inst;
  // The flag stands in each area's line of QV.BBS, so both areas are skipped without any
  // HARVELT.CFG. Skipped areas do not count in the totals.
  inst.addHostAreas(2, "noscan");
  EXPECT_EQ(inst.run(), 0);
  EXPECT_TRUE(inst.scannedAreas().empty());
  EXPECT_TRUE(inst.shows("\xFE Skipping AREA1"));
  EXPECT_TRUE(inst.shows("\xFE Skipping AREA2"));
  EXPECT_EQ(inst.totals(), expectedTotals(0, 0, 0, "  0min  0sec"));
}

TEST(Run, KeysDuringAnArea) {
  struct Row {
    int key;
    std::vector<std::string> scanned;
    bool skippedLine;
    std::vector<std::string> totals;
    std::string endLine;  // a stopped scan does not say it is done
  };
  // An area left by a key still counts as an area, but its two messages do not: skipping AREA3
  // gives 4 areas and 6 messages, stopping there gives 3 and 4.
  const Row rows[] = {
      {'s', {"AREA1", "AREA2", "AREA3", "AREA4"}, true, expectedTotals(4, 6, 6, "  0min  0sec"), "\xFE Done!"},
      {'S', {"AREA1", "AREA2", "AREA3", "AREA4"}, true, expectedTotals(4, 6, 6, "  0min  0sec"), "\xFE Done!"},
      {'x', {"AREA1", "AREA2", "AREA3"}, false, expectedTotals(3, 4, 4, "  0min  0sec"), "\xFE Scan stopped!"},
      {27, {"AREA1", "AREA2", "AREA3"}, false, expectedTotals(3, 4, 4, "  0min  0sec"), "\xFE Scan stopped!"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    Installation inst;
    inst.addHostAreas(4);
    inst.console.trigger = "AREA3";  // the name in its "Scanning" line
    // The key is waiting as soon as the area's name is written, so it takes effect before any
    // message of AREA3 is counted.
    inst.console.action = [&] { inst.console.keys = {row.key}; };
    EXPECT_EQ(inst.run(), 0);
    EXPECT_EQ(inst.scannedAreas(), row.scanned);
    EXPECT_EQ(inst.shows("\xFE Skipping AREA3"), row.skippedLine);
    EXPECT_EQ(inst.totals(), row.totals);
    EXPECT_TRUE(inst.shows(row.endLine));
    EXPECT_EQ(inst.shows("\xFE Done!"), row.endLine == "\xFE Done!");
    // No tag line of the interrupted area may reach the output, whether it was skipped or stopped.
    EXPECT_EQ(readFile(inst.outputFile).find("AREA3"), std::string::npos);
  }
}

// "S" in one area and a stop key in the next: the totals come below the
// last log lines, which stay on the screen, and the scan says it stopped.
TEST(Run, StoppedScanKeepsItsLastLogLines) {
  Installation inst;
  inst.addHostAreas(4);
  inst.console.trigger = "AREA2";
  inst.console.action = [&] {
    inst.console.keys = {'s'};
    inst.console.trigger = "AREA3";
    // The count has reached 0 by now. Left there, the next match would take it to -1 and the
    // second action would not fire.
    inst.console.triggerCount = 1;
    inst.console.action = [&] { inst.console.keys = {'x'}; };
  };
  EXPECT_EQ(inst.run(), kExitCompleted);
  EXPECT_EQ(inst.scannedAreas(), (std::vector<std::string>{"AREA1", "AREA2", "AREA3"}));
  std::vector<std::string> rows;
  for (int r = 1; r <= 25; ++r) {
    // A screen row comes padded with blanks to its full width, so they are cut off before
    // comparing with the plain texts.
    rows.emplace_back(platform::trimRight(inst.console.screen().rowBytes(r)));
  }
  // Gives the row counted from 1, or 26 when no row matches, as find then returns the end of the
  // 25 rows.
  auto rowOf = [&](const std::string& text) {
    return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin()) + 1;
  };
  const int skipped = rowOf("\xFE Skipping AREA2");
  const int scanned = rowOf("\xFE Scanning MSG area AREA3");
  const int stopped = rowOf("\xFE Scan stopped!");
  const int time = rowOf("\xFE Scanning time :   0min  0sec");
  EXPECT_LT(skipped, scanned);
  EXPECT_LT(scanned, stopped);
  EXPECT_LT(stopped, time);
  // This also fails when the line is missing, since 26 is too large.
  EXPECT_LE(time, 24);
  EXPECT_EQ(rowOf("\xFE Done!"), 26) << "a stopped scan is not done";
}

TEST(Run, TheScanHintStaysVisible) {
  struct Row {
    const char* label;
    bool crowded;  // more lines before the scan: a foreign HARVELT.DAT, an exclusion file, appending
    int hintRow;
  };
  const Row rows[] = {{"few lines before", false, 13}, {"hint would fall under the rule", true, 17}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Installation inst;
    inst.addHostAreas(1);
    // Each of these files brings another line before the scan, enough to push the hint down to the
    // rule on row 16.
    if (row.crowded) {
      writeFile(inst.programDir + "/HARVELT.DAT", "XYZ");
      writeFile(inst.programDir + "/EXCLUDE.TXT", "never\r\n");
      writeFile(inst.outputFile, "old tag\r\n");
      inst.config("AUTOAPPEND\r\n");
    }
    textui::Screen atScanStart;
    inst.console.trigger = "\xFE Scanning ";
    // The screen is copied because the scan goes on writing to it. Only the first "Scanning"
    // counts, as the action fires once.
    inst.console.action = [&] { atScanStart = inst.console.screen(); };
    EXPECT_EQ(inst.run(), 0);
    int hint = 0;
    for (int r = 1; r <= 25; ++r)
      if (atScanStart.rowBytes(r).starts_with("# Press any key to interrupt scanning. (S=Skip area)")) hint = r;
    // In the crowded case the hint moves to row 17, the first one below the rule. The value 0
    // would mean that it was not on the screen at all.
    EXPECT_EQ(hint, row.hintRow);
    EXPECT_EQ(atScanStart.rowBytes(16), std::string(79, '\xC4') + " ");
  }
}

TEST(Run, ScanningTimeGoesPastAnHour) {
  Installation inst;
  inst.addHostAreas(1);
  inst.console.trigger = "AREA1";
  // The clock moves while the area is being scanned, so the start time has been taken and the end
  // time has not.
  inst.console.action = [&] { inst.clock.advanceMs(3'725'500); };
  EXPECT_EQ(inst.run(), 0);
  EXPECT_EQ(inst.totals().back(), "\xFE Scanning time :  62min  6sec");
}

TEST(Run, EmptyAreaTableOpensNoWindow) {
  Installation inst;
  // The directory has to exist, or the run would end with the status for a missing host directory
  // instead of scanning an empty table.
  std::filesystem::create_directories(inst.hostDir);  // no QV.BBS
  EXPECT_EQ(inst.run(), 0);
  EXPECT_TRUE(inst.shows("\xFE QV.BBS file not found!"));
  EXPECT_FALSE(inst.shows("# Press any key to interrupt scanning. (S=Skip area)"));
  EXPECT_TRUE(inst.shows("\xFE Done!"));
  EXPECT_EQ(inst.totals(), expectedTotals(0, 0, 0, "  0min  0sec"));
  // With no areas the rule is not drawn either, so row 16 has none of its characters.
  EXPECT_EQ(inst.console.screen().rowBytes(16).find('\xC4'), std::string::npos);
}

TEST(Run, MissingHostDirectoryEndsAfterOpeningTheOutput) {
  Installation inst;
  EXPECT_EQ(inst.run(), kExitNoHostDirectory);
  EXPECT_TRUE(inst.shows("\xFE Quorvel directory does not exist!"));
  EXPECT_FALSE(inst.shows("\xFE Done!"));
  // The output file is opened before the host directory is checked, so it is left behind even
  // though nothing was harvested.
  EXPECT_EQ(platform::fileExists(inst.outputFile), platform::EntryKind::File);
  EXPECT_EQ(platform::fileExists(inst.dir / "ERR.LOG"), platform::EntryKind::None);
}

TEST(Run, ExitCodesOfTheGEchoAreaFile) {
  struct Row {
    const char* label;
    std::string areaFile;  // empty: none
    int code;
    std::string message;
  };
  testing::AreaFile narrow;
  // The rest of the area file stays as the builder makes it, so the record size alone has to cause
  // the refusal.
  narrow.recordSize = 200;
  const Row rows[] = {
      {"missing", "", 255, "\xFE Unable to open AREAFILE.GE"},
      {"record size 200", narrow.bytes(), 251, "\xFE Incompatible AREAFILE record size"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Installation inst;
    std::filesystem::create_directories(inst.hostDir);
    if (!row.areaFile.empty()) writeFile(inst.hostDir + "/AREAFILE.GE", row.areaFile);
    // This setting makes the run read AREAFILE.GE for its areas. Both failures end with their own
    // message and status, and neither counts as a fault, so no ERR.LOG appears.
    inst.config("GECHOMODE\r\n");
    EXPECT_EQ(inst.run(), row.code);
    EXPECT_TRUE(inst.shows(row.message));
    EXPECT_FALSE(inst.shows("\xFE Done!"));
    EXPECT_EQ(platform::fileExists(inst.dir / "ERR.LOG"), platform::EntryKind::None);
  }
}

TEST(Run, OutOfMemoryEndsWithItsMessage) {
  Installation inst;
  inst.addHostAreas(1);
  inst.console.trigger = "\xFE Reading QV.BBS";
  // The exception leaves from the middle of the line that is being written, so the cursor is not
  // at the start of a line when the message is due.
  inst.console.action = [] { throw std::bad_alloc(); };
  EXPECT_EQ(inst.run(), kExitOutOfMemory);
  auto lines = inst.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "\xFE Sorry, out of memory");
  EXPECT_EQ(lines[lines.size() - 2], "\xFE Reading QV.BBS");  // the interrupted line is ended first
  EXPECT_EQ(platform::fileExists(inst.dir / "ERR.LOG"), platform::EntryKind::None);
}

TEST(Run, RuntimeErrorWritesTheFaultReport) {
  Installation inst;
  inst.addHostAreas(1);
  inst.console.trigger = "\xFE Reading QV.BBS";
  // The number selects the text of the report, "File not found" for 2.
  inst.console.action = [] { throw platform::RuntimeError{2, "ReadHostAreaList"}; };
  EXPECT_EQ(inst.run(), kExitRuntimeError);
  // Without a terminal the report also goes to the error stream.
  EXPECT_NE(inst.faultMessages.str().find(": File not found\nharvelt: The fault report is in " + (inst.dir / "ERR.LOG")),
            std::string::npos);
  std::string log = readFile(inst.dir / "ERR.LOG");
  const std::string tail = "\r\n Error: File not found\r\n";
  ASSERT_GE(log.size(), tail.size());
  // The log has to end with the error text. It uses CR LF line ends, while the messages on the
  // error stream end in a bare line feed.
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  // The capture holds the screen as the error found it.
  EXPECT_NE(log.find("\r\n\xFE Reading QV.BBS\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\nA runtime error 2 occured at $"), std::string::npos);
  // The banner's line with the suite's version is part of the capture.
  EXPECT_NE(log.find("\r\nVersion " + std::string(platform::suiteVersion()) + " for Linux\r\n"),
            std::string::npos);
}

// Every way a run can end, with the status a script sees (no terminal, as
// under cron, unless the row answers the overwrite question itself).
TEST(Run, ExitStatusOfEveryEnd) {
  struct Row {
    const char* label;
    std::function<void(Installation&)> setUp;
    std::function<std::vector<std::string>(Installation&)> args;  // empty result: host and output
    int status;
  };
  auto scan = [](Installation&) { return std::vector<std::string>{}; };
  auto addTags = [](Installation& inst) { return std::vector<std::string>{"-A", inst.dir / "REVIEWED.TAG"}; };
  // Prepares an output file that already exists and the keys that answer the questions about it.
  // The keys wait from the start, so there must be no more of them than questions: one left over
  // would interrupt the scan.
  auto existingOutput = [](Installation& inst, std::vector<int> keys) {
    inst.addHostAreas(1);
    writeFile(inst.outputFile, "Old tag\r\n");
    inst.console.isInteractive = true;
    inst.console.keys = std::move(keys);
  };
  // Declining to overwrite, stopping by a key and an unknown switch all end with the status of a
  // completed run. Only real failures have a status of their own.
  const Row rows[] = {
      {"a completed scan", [](Installation& inst) { inst.addHostAreas(2); }, scan, kExitCompleted},
      {"a scan stopped by a key",
       [](Installation& inst) {
         inst.addHostAreas(2);
         inst.console.trigger = "AREA1";
         inst.console.action = [&inst] { inst.console.keys = {'x'}; };
       },
       scan, kExitCompleted},
      {"the usage text", [](Installation&) {}, [](Installation&) { return std::vector<std::string>{"one"}; },
       kExitCompleted},
      {"an unknown switch", [](Installation&) {},
       [](Installation&) { return std::vector<std::string>{"-x", "FILE"}; }, kExitCompleted},
      {"Esc at the overwrite question", [&](Installation& inst) { existingOutput(inst, {27}); }, scan,
       kExitCompleted},
      {"N at are you sure", [&](Installation& inst) { existingOutput(inst, {'o', 'n'}); }, scan, kExitCompleted},
      {"overwriting", [&](Installation& inst) { existingOutput(inst, {'o', 'y'}); }, scan, kExitCompleted},
      {"a missing host directory", [](Installation&) {}, scan, kExitNoHostDirectory},
      {"an output file in a missing directory", [](Installation& inst) { inst.addHostAreas(1); },
       [](Installation& inst) { return std::vector<std::string>{inst.hostDir, inst.dir / "none/OUT.TAG"}; },
       kExitCannotOpenFile},
      {"an output file that is a directory", [](Installation& inst) { inst.addHostAreas(1); },
       [](Installation& inst) { return std::vector<std::string>{inst.hostDir, inst.hostDir}; },
       kExitCannotOpenFile},
      {"the add mode", [](Installation& inst) { writeFile(inst.dir / "REVIEWED.TAG", "A tag\r\n"); }, addTags,
       kExitCompleted},
      {"the add mode without its tag file", [](Installation&) {}, addTags, kExitCannotOpenFile},
      {"the add mode with a foreign HARVELT.DAT",
       [](Installation& inst) {
         writeFile(inst.dir / "REVIEWED.TAG", "A tag\r\n");
         writeFile(inst.programDir + "/HARVELT.DAT", "XYZ");
       },
       addTags, kExitForeignDatabase},
      {"out of memory",
       [](Installation& inst) {
         inst.addHostAreas(1);
         inst.console.trigger = "\xFE Reading QV.BBS";
         inst.console.action = [] { throw std::bad_alloc(); };
       },
       scan, kExitOutOfMemory},
      {"a disk write error",
       [](Installation& inst) {
         inst.addHostAreas(1);
         inst.console.trigger = "AREA1";
         inst.console.action = [] { throw platform::RuntimeError{101, "HarvestMatch"}; };
       },
       scan, kExitRuntimeError},
      {"an unexpected exception",
       [](Installation& inst) {
         inst.addHostAreas(1);
         inst.console.trigger = "AREA1";
         // This is no RuntimeError, yet it has to end with the same status and a fault report
         // instead of leaving the program uncaught.
         inst.console.action = [] { throw std::out_of_range("index"); };
       },
       scan, kExitRuntimeError},
      {"AREAFILE.GE missing",
       [](Installation& inst) {
         std::filesystem::create_directories(inst.hostDir);
         inst.config("GECHOMODE\r\n");
       },
       scan, kExitAreaFileUnreadable},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Installation inst;
    // The setup comes before the arguments are built and may leave the host directory out, as the
    // row for a missing one does.
    row.setUp(inst);
    EXPECT_EQ(inst.run(row.args(inst)), row.status);
    // A fault report, and only that, goes to the error stream.
    EXPECT_EQ(inst.faultMessages.str().empty(), row.status != kExitRuntimeError) << inst.faultMessages.str();
  }
}

// The line that tells the user all went well comes only once the harvested
// lines are safely in the output file, which is closed by then.
TEST(Run, DoneOnlyAfterTheOutputFileIsClosed) {
  Installation inst;
  inst.addHostAreas(1);
  // Starts as true so that the test fails if the "Done!" line never comes and the action does not
  // run.
  bool outputOpen = true;
  inst.console.trigger = "\xFE Done!";
  inst.console.action = [&] {
    outputOpen = false;
    // The links in /proc/self/fd show resolved paths, so the output file's path is resolved too. A
    // symbolic link in the temporary directory's path would otherwise hide a match.
    const auto output = std::filesystem::canonical(inst.outputFile);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      // With the error code a descriptor that cannot be read gives an empty path, which matches
      // nothing, instead of an exception that would end the run as a fault.
      if (std::filesystem::read_symlink(fd.path(), ec) == output) outputOpen = true;
    }
  };
  EXPECT_EQ(inst.run(), kExitCompleted);
  EXPECT_TRUE(inst.shows("\xFE Done!"));
  EXPECT_FALSE(outputOpen);
}

// A tag line that begins with "%" and an output file whose last line has no
// line end, across two runs: the second run neither glues its first line onto
// the user's last one nor writes the "%" line again.
TEST(Run, OutputFileAcrossTwoRuns) {
  Installation inst;
  inst.addMsgArea(inst.hostDir + "/AREA1", {"%Percent tag line", "Plain tag line"});
  writeFile(inst.hostDir + "/QV.BBS", "AREA1 AREA1 MSG\r\n");
  writeFile(inst.outputFile, "The user's warm monitor.");  // no line end
  // Appending without a question is what lets both runs add to the same file on a console that is
  // not interactive.
  inst.config("AUTOAPPEND\r\n");
  EXPECT_EQ(inst.run(), kExitCompleted);
  // The first run supplies the line end missing after the user's line, then adds its own two.
  const std::string once = "The user's warm monitor.\r\n%Percent tag line\r\nPlain tag line\r\n";
  EXPECT_EQ(readFile(inst.outputFile), once);

  // Messages 1 and 2 are written again with the same text and a third is new. The test writes no
  // HARVELT.DAT, so the second run has to recognise the old lines from the output file itself.
  inst.addMsgArea(inst.hostDir + "/AREA1", {"%Percent tag line", "Plain tag line", "Third tag line"});
  EXPECT_EQ(inst.run(), kExitCompleted);
  EXPECT_EQ(readFile(inst.outputFile), once + "Third tag line\r\n");
}

// Temporaries that killed rewrites left beside HARVELT.DAT and beside the file
// of the command line go at the start of either mode, once over a minute old.
TEST(Run, TemporariesOfKilledRewritesAreSweptInBothModes) {
  // The temporaries carry a process number in their names, and this one has to belong to no
  // running process. The child ends with _exit so that it does not run the test program's exit
  // handlers or flush its buffers a second time.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Waiting is needed for more than order: until then the ended child keeps its number and would
  // still look like an existing process.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  timespec twoMinutesAgo{};
  ::clock_gettime(CLOCK_REALTIME, &twoMinutesAgo);
  // Two minutes are clearly beyond the limit of one minute, so a slow test machine does not
  // matter.
  twoMinutesAgo.tv_sec -= 120;
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  for (bool add : {true, false}) {
    SCOPED_TRACE(add ? "add mode" : "scan mode");
    Installation inst;
    inst.addHostAreas(1);
    writeFile(inst.dir / "REVIEWED.TAG", "First tag\r\n");
    const std::string oldDat = inst.programDir + "/.HARVELT.DAT." + dead + "-0.tmp";
    const std::string oldBeside = inst.dir / (".ERR.LOG." + dead + "-1.tmp");
    // Has the same dead process in its name but the current time, so its age alone must save it.
    const std::string fresh = inst.dir / (".ERR.LOG." + dead + "-2.tmp");
    // Each file is written before its time is set back, since writing would make it new again.
    for (const std::string& path : {oldDat, oldBeside, fresh}) writeFile(path, "partial");
    for (const std::string& path : {oldDat, oldBeside})
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    // Either mode has to sweep both directories: the one with HARVELT.DAT and the one with the tag
    // or output file.
    EXPECT_EQ(add ? inst.run({"-A", inst.dir / "REVIEWED.TAG"}) : inst.run(), kExitCompleted);
    struct stat st;
    // A result other than 0 from lstat means that the name is gone. The fresh file must still be
    // there.
    EXPECT_NE(::lstat(oldDat.c_str(), &st), 0);
    EXPECT_NE(::lstat(oldBeside.c_str(), &st), 0);
    EXPECT_EQ(::lstat(fresh.c_str(), &st), 0);
  }
}

}  // namespace
}  // namespace harvelt
