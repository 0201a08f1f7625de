// The start-up sweep after killed runs: what a kill leaves in any directory
// a run writes to goes at the next start, and nothing a live run owns.
#include "pyxlet/run/leftover_sweep.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "address_test_support.hpp"
#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "pyxlet/address/address_book.hpp"
#include "pyxlet/log/mail_log.hpp"
#include "pyxlet/tags/tag_sort.hpp"

namespace pyxlet {
namespace {

using fault_testing::ageTwoMinutes;
using fault_testing::inChild;
using fault_testing::killed;
using platform::test::killingAt;
using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

Settings withSections(const std::vector<std::string>& tagFiles) {
  Settings s;
  for (const std::string& t : tagFiles) {
    Section section;
    section.tagFile = t;
    s.sections.push_back(section);
  }
  return s;
}

TEST(LeftoverSweep, ThePlanCoversEveryDirectoryARunWritesTo) {
  ScratchDir dir;
  for (const char* d : {"prog", "logs", "mail", "tags"}) std::filesystem::create_directory(dir.file(d));
  const std::string prog = dir.file("prog/");
  Settings s = withSections({"", dir.file("tags/MINE.TAG"), "OTHER", dir.file("tags/MORE.TAG")});
  s.general.logFile = dir.file("logs/PYXLET.LOG");
  s.general.messageFileName = dir.file("mail/REPLY.TXT");
  const platform::SweepPlan plan = leftoverSweepPlan(s, prog);
  EXPECT_EQ(plan.directories, (std::vector<std::string>{"", prog, dir.file("logs/"), dir.file("mail/"),
                                                        dir.file("tags/")}));
  ASSERT_EQ(plan.locked.size(), 2u);
  EXPECT_EQ(plan.locked[0].directory, prog);
  EXPECT_EQ(plan.locked[0].lockName, "PYXTOP.TMP");
  ASSERT_TRUE(plan.locked[0].guarded);
  EXPECT_TRUE(plan.locked[0].guarded("PYXTEMP.001") && plan.locked[0].guarded("pyxtemp.999"));
  EXPECT_FALSE(plan.locked[0].guarded("PYXTEMP.1") || plan.locked[0].guarded("PYXTEMP.TMP") ||
               plan.locked[0].guarded("PYXTEMP.0001") || plan.locked[0].guarded("XPYXTEMP.001"));
  EXPECT_EQ(plan.locked[1].directory, dir.file("tags/"));
  EXPECT_FALSE(plan.locked[1].guarded);  // PYXTOP.TMP alone beside the tag files

  // With no log, no message file and the default tag file only.
  const platform::SweepPlan plain = leftoverSweepPlan(withSections({""}), prog);
  EXPECT_EQ(plain.directories, (std::vector<std::string>{"", prog}));
  EXPECT_EQ(plain.locked.size(), 1u);
}

// Each row: a run killed at one file call in a child process, what it leaves,
// and the files that must be as before once the sweep of the next start ran.
TEST(LeftoverSweep, WhatKilledRunsLeaveGoesAtTheNextStart) {
  struct Row {
    const char* name;
    std::function<void(ScratchDir&, Settings&)> prepare;
    std::function<void(const ScratchDir&, const Settings&)> killedRun;
    std::vector<std::string> leftBehind;  // relative names, checked before the sweep
    std::string changed = {}, changedTo = {};  // a file the killed run changed for good
  };
  const std::string bigLog = std::string(11 * 1024, 'x') + "\r\n";
  const Row rows[] = {
      {"the log's trim temporary, log in another directory",
       [&](ScratchDir& d, Settings& s) {
         std::filesystem::create_directory(d.file("logs"));
         writeFile(d.file("logs/PYXLET.LOG"), bigLog);
         s.general.logFile = d.file("logs/PYXLET.LOG");
       },
       [](const ScratchDir&, const Settings& s) {
         testing::HeadlessSession session;
         // The append's write and close, the trim's write, fsync and close,
         // then its rename: killed there.
         (void)mailLog(session.ui, {s.general.logFile, 10, 5, true}, {"All", "", "", "Subject", "DOGS"},
                       session.clock, 0, killingAt(6));
       },
       {"logs/.PYXLET.LOG.<pid>-0.tmp"},
       "logs/PYXLET.LOG",  // the entry appended before the trim stays, untrimmed
       bigLog + "22-Dec-2026 00:00 All                  DOGS         Subject\r\n"},
      {"the backup's second name after a killed /SORT",
       [](ScratchDir& d, Settings&) {
         writeFile(d.file("QV.ADR"), address_testing::joined(address_testing::adrRecords(
                                          {{"Zed", ""}, {"Amy", ""}, {"Bob", ""}})));
         ageTwoMinutes(d.file("QV.ADR"));  // the link shares the book's times
       },
       [](const ScratchDir&, const Settings&) {
         SortOptions o;
         o.ops.rename = [](const char*, const char*) {  // the second name to QV-ADR.BAK
           ::kill(::getpid(), SIGKILL);
           return -1;
         };
         (void)sortAddress("QV.ADR", o);
       },
       {".QV-ADR.BAK.<pid>.lnk", ".QV.ADR.<pid>-0.tmp"}},
      {"PYXTOP.TMP after a killed sort of a section's tag file elsewhere",
       [](ScratchDir& d, Settings& s) {
         std::filesystem::create_directory(d.file("tags"));
         std::string tags;
         for (int i = 0; i < 40; ++i) tags += "tag " + std::to_string(40 - i) + "\r\n";
         writeFile(d.file("tags/MINE.TAG"), tags);
         s = withSections({"", d.file("tags/MINE.TAG")});
       },
       [](const ScratchDir& d, const Settings& s) {
         testing::HeadlessSession session;
         TagSortOptions o;
         o.memoryBytes = 10240 + 11 * 64;
         o.ops = killingAt(1);
         sortTagFile(session.ui, s.sections[1].tagFile, d.path() + "/", o);
       },
       {"tags/PYXTOP.TMP", "PYXTOP.TMP"}},
  };
  for (const Row& row : rows) {
    ScratchDir dir;  // the current directory, and the program directory too
    Settings settings = withSections({""});
    row.prepare(dir, settings);
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) before.emplace_back(e.path().string(), readFile(e.path().string()));

    const int status = inChild([&] { row.killedRun(dir, settings); });
    ASSERT_TRUE(killed(status)) << row.name;
    for (std::string left : row.leftBehind) {
      if (const size_t at = left.find("<pid>"); at != std::string::npos) {
        // The child's pid is not known here: find the one name of that form.
        const std::string dirPart = left.substr(0, left.rfind('/') + 1);
        const std::string prefix = left.substr(dirPart.size(), at - dirPart.size());
        const auto names = namesIn(dir.file(dirPart));
        const auto found =
            std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(prefix); });
        ASSERT_NE(found, names.end()) << row.name << ": " << left;
        left = dirPart + *found;
      }
      ASSERT_TRUE(std::filesystem::exists(dir.file(left))) << row.name << ": " << left;
      ageTwoMinutes(dir.file(left));  // the next start comes a while later
    }

    sweepLeftovers(settings, dir.path() + "/");
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) after.emplace_back(e.path().string(), readFile(e.path().string()));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    for (auto& [path, bytes] : before)
      if (!row.changed.empty() && path == dir.file(row.changed)) bytes = row.changedTo;
    EXPECT_EQ(after, before) << row.name;
  }
}

}  // namespace
}  // namespace pyxlet
