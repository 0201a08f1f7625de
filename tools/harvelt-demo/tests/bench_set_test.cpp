/*
 * Writes the benchmark tree into temporary directories and reads it back from disk: one set of 300
 * message files and 200 JAM messages, and one with none of either. The first set is written twice,
 * so that the second tree supplies the expected bytes for the first. Average size and tag line
 * share are checked against ranges rather than exact figures.
 */
#include "harvelt_demo/bench_set.hpp"

#include <gtest/gtest.h>

#include "harvelt_demo/fido_msg.hpp"
#include "test_files.hpp"

namespace harvelt_demo {
namespace {

namespace fs = std::filesystem;
using testing::jamRecords;
using testing::msgFiles;
using testing::readFile;
using testing::TempDir;

// A mark counts only right after a carriage return, so one that opens the text is not seen.
// Callers add the result to a counter as 0 or 1.
bool hasTagLine(const std::string& text) {
  return text.find("\r... ") != std::string::npos || text.find("\r.!. ") != std::string::npos;
}

TEST(BenchSet, SizesTagShareAndDeterminism) {
  TempDir tmp, again;
  const BenchSize size{300, 200};
  writeBench(std::filesystem::path(tmp.path()), size);
  writeBench(std::filesystem::path(again.path()), size);

  auto files = msgFiles(std::filesystem::path(tmp.path()) / "host/mail/bench");
  ASSERT_EQ(files.size(), size.msgs);
  uint64_t bytes = 0;
  uint32_t tagged = 0;
  for (const fs::path& f : files) {
    std::string m = readFile(f);
    bytes += m.size();
    tagged += hasTagLine(m);
    EXPECT_EQ(m, readFile(std::filesystem::path(again.path()) / "host/mail/bench" / f.filename())) << f;
  }
  EXPECT_NEAR(static_cast<double>(bytes) / static_cast<double>(files.size()), 1600.0, 250.0);
  // With 300 messages the bound is 300 * 7 / 10 = 210, so 211 to 299 tagged ones pass: at least
  // one message must stay without a tag line.
  EXPECT_GT(tagged, size.msgs * 7 / 10);
  EXPECT_LT(tagged, size.msgs);

  std::string jhr = readFile(std::filesystem::path(tmp.path()) / "host/jam/bench.JHR");
  std::string jdt = readFile(std::filesystem::path(tmp.path()) / "host/jam/bench.JDT");
  auto records = jamRecords(jhr);
  ASSERT_EQ(records.size(), size.jam);
  uint32_t jamTagged = 0;
  for (const auto& r : records) jamTagged += hasTagLine(jdt.substr(r.textOffset, r.textLength));
  EXPECT_GT(jamTagged, size.jam * 7 / 10);
  EXPECT_EQ(jhr, readFile(std::filesystem::path(again.path()) / "host/jam/bench.JHR"));
  EXPECT_EQ(jdt, readFile(std::filesystem::path(again.path()) / "host/jam/bench.JDT"));
  EXPECT_TRUE(fs::exists(std::filesystem::path(tmp.path()) / "host/QV.BBS"));
  EXPECT_TRUE(fs::exists(std::filesystem::path(tmp.path()) / "prog/HARVELT.CFG"));
}

TEST(BenchSet, EmptySetsStillMakeAValidBase) {
  TempDir tmp;
  writeBench(std::filesystem::path(tmp.path()), BenchSize{0, 0});
  EXPECT_TRUE(msgFiles(std::filesystem::path(tmp.path()) / "host/mail/bench").empty());
  std::string jhr = readFile(std::filesystem::path(tmp.path()) / "host/jam/bench.JHR");
  // With no messages the header file is the base header alone.
  ASSERT_EQ(jhr.size(), kJamBaseHeaderSize);
  EXPECT_EQ(jhr.substr(0, 4), std::string("JAM\0", 4));
}

}  // namespace
}  // namespace harvelt_demo
