// A FIFO where the harvester expects one of its files: it counts as a file
// that cannot be opened, and the run never waits for a writer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "base_builders.hpp"
#include "harvelt/area_lists.hpp"
#include "harvelt/config.hpp"
#include "harvelt/database.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/exclude_file.hpp"
#include "harvelt/output_file.hpp"

namespace harvelt {
namespace {

using testing::Harness;

constexpr int kNoExit = -1;

struct Row {
  std::string fifo;                     // the name made a FIFO, in the program and host directory
  std::function<void(Harness&)> stage;  // what reads it
  int exitCode;                         // of an ExitRequest, or kNoExit
  std::string shown;
};

TEST(SpecialFiles, FifoCountsAsAFileThatCannotBeOpened) {
  const Row rows[] = {
      {"QV.BBS", [](Harness& h) { readHostAreaList(h.state); }, kNoExit, "\xFE QV.BBS file not found!\n"},
      {"AREAFILE.GE", [](Harness& h) { readGEchoAreaFile(h.state); }, 255, "\xFE Unable to open AREAFILE.GE\n"},
      {"HARVELT.CFG", [](Harness& h) { readConfig(h.state, h.dir / "HARVELT.CFG"); }, kNoExit,
       "\xFE Could not open HARVELT.CFG!\n"},
      {"EXCLUDE.TXT", [](Harness& h) { readExcludeFile(h.state); }, kNoExit, ""},
      {"HARVELT.DAT", [](Harness& h) { loadDatabase(h.state); }, kNoExit,
       "\xFE Unable to find datfile, no dupechecking possible!\n"},
      {"HARVELT.DAT",
       [](Harness& h) {
         testing::writeFile(h.dir / "NEW.TAG", "A tag\r\n");
         addToDatabase(h.state, h.dir / "NEW.TAG");
       },
       kNoExit, "# DATFile is not from Harvelt!\n"},
      {"OUT.TAG",
       [](Harness& h) {
         h.state.outputName = h.dir / "OUT.TAG";
         h.state.autoAppend = true;
         openOutputFile(h.state);
       },
       kExitCannotOpenFile, "\xFE Error: could not open file "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fifo);
    Harness h;
    ASSERT_EQ(::mkfifo((h.dir / row.fifo).c_str(), 0600), 0);
    int exitCode = kNoExit;
    try {
      row.stage(h);
    } catch (const ExitRequest& request) {
      exitCode = request.code;
    }
    EXPECT_EQ(exitCode, row.exitCode);
    EXPECT_TRUE(row.shown.empty() ? h.console.transcript.empty() : h.console.shows(row.shown))
        << h.console.transcript;
    EXPECT_FALSE(h.state.output.has_value());
  }
}

}  // namespace
}  // namespace harvelt
