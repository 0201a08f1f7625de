/*
 * Writes the demo tree into a fresh temporary directory for each test and checks it as a reader of
 * the files would. Three of the tests start from QV.BBS: its lines are parsed into areas, whose
 * type decides whether the path leads to a folder of message files or to a JAM base. The others
 * look at the JAM base itself and at a second run, which must give the same bytes.
 */
#include "harvelt_demo/demo_set.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "harvelt_demo/fido_msg.hpp"
#include "test_files.hpp"

namespace harvelt_demo {
namespace {

namespace fs = std::filesystem;
using testing::jamRecords;
using testing::msgFiles;
using testing::readFile;
using testing::TempDir;

struct AreaLine {
  std::string path, name, type, flags;
};

// Splits on line feeds and drops a carriage return before them, then skips blank lines and those
// starting with '%'. Fields are separated by blanks, so a path or name cannot hold one, and a line
// with fewer than four words leaves the later fields empty.
std::vector<AreaLine> areaLines(const std::string& qvBbs) {
  std::vector<AreaLine> out;
  std::istringstream in(qvBbs);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '%') continue;
    std::istringstream words(line);
    AreaLine a;
    words >> a.path >> a.name >> a.type >> a.flags;
    out.push_back(a);
  }
  return out;
}

// The lines of a message text that begin with a tag line mark.
std::vector<std::string> tagLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  // Lines of message text end in a bare carriage return, hence the delimiter. Both marks are four
  // characters long, which is what substr(4) removes.
  while (std::getline(in, line, '\r'))
    if (line.rfind("... ", 0) == 0 || line.rfind(".!. ", 0) == 0) out.push_back(line.substr(4));
  return out;
}

class DemoSet : public ::testing::Test {
 protected:
  void SetUp() override { writeDemo(std::filesystem::path(tmp.path())); }
  fs::path host() const { return std::filesystem::path(tmp.path()) / "host"; }
  TempDir tmp;
};

TEST_F(DemoSet, AreaListNamesExistingAreasOfEveryKind) {
  auto areas = areaLines(readFile(host() / "QV.BBS"));
  bool msg = false, jam = false, noscan = false;
  for (const AreaLine& a : areas) {
    SCOPED_TRACE(a.name);
    if (a.type == "JAM") {
      jam = true;
      EXPECT_TRUE(fs::exists(host() / (a.path + ".JHR")));
      EXPECT_TRUE(fs::exists(host() / (a.path + ".JDT")));
    } else {
      msg = true;
      EXPECT_FALSE(msgFiles(host() / a.path).empty());
    }
    noscan = noscan || a.flags == "NOSCAN";
  }
  EXPECT_TRUE(msg && jam && noscan);
  EXPECT_EQ(readFile(host() / "QV.BBS")[0], '%') << "starts with a comment line";
}

TEST_F(DemoSet, MsgFilesAreHeaderPlusNulTerminatedTextWithShortTagLines) {
  std::vector<std::string> tags;
  for (const auto& a : areaLines(readFile(host() / "QV.BBS"))) {
    if (a.type == "JAM") continue;
    for (const fs::path& f : msgFiles(host() / a.path)) {
      SCOPED_TRACE(f.string());
      std::string m = readFile(f);
      ASSERT_GT(m.size(), kStoredHeaderSize);
      EXPECT_EQ(m.back(), '\0');
      // Leaves out the stored header in front and the single NUL at the end, so a NUL found in the
      // rest is one inside the text.
      std::string text = m.substr(kStoredHeaderSize, m.size() - kStoredHeaderSize - 1);
      EXPECT_EQ(text.find('\0'), std::string::npos);
      EXPECT_NE(text.find("\r--- "), std::string::npos) << "tear line";
      for (const std::string& t : tagLines(text)) {
        EXPECT_LE(t.size(), 75u) << t;  // kept whole by the harvester
        tags.push_back(t);
      }
    }
  }
  EXPECT_GE(tags.size(), 10u);
}

TEST_F(DemoSet, JamBaseHasADozenMessagesOneDeleted) {
  std::string jhr = readFile(host() / "jam/tech.JHR");
  std::string jdt = readFile(host() / "jam/tech.JDT");
  auto records = jamRecords(jhr);
  ASSERT_GE(records.size(), 12u);
  int deleted = 0;
  for (const auto& r : records) {
    SCOPED_TRACE(r.number);
    deleted += (r.attributes & 0x80000000u) != 0;
    // The sum is taken in 64 bits, since two 32-bit values could wrap round and pass the check.
    ASSERT_LE(uint64_t{r.textOffset} + r.textLength, jdt.size());
  }
  EXPECT_EQ(deleted, 1);
  // jamRecords stops quietly at a header that does not fit, so the last record must end exactly at
  // the end of the file to show that the walk covered all of it.
  EXPECT_EQ(records.back().headerOffset + 76 + records.back().subfields.size(), jhr.size());
}

TEST_F(DemoSet, SettingsSkipAnAreaOfTheListAndExcludeByLineAndWord) {
  std::string cfg = readFile(std::filesystem::path(tmp.path()) / "prog/HARVELT.CFG");
  std::string exclude = readFile(std::filesystem::path(tmp.path()) / "prog/EXCLUDE.TXT");
  auto areas = areaLines(readFile(host() / "QV.BBS"));
  size_t at = cfg.find("\nNOSCAN ");
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 8 characters long, counting its line feed and blank, so the name
  // starts at at + 8 and runs up to the carriage return.
  std::string skipped = cfg.substr(at + 8, cfg.find('\r', at) - at - 8);
  EXPECT_TRUE(std::any_of(areas.begin(), areas.end(),
                          [&](const AreaLine& a) { return a.name == skipped; }))
      << skipped;
  EXPECT_NE(exclude.find("\r\n@"), std::string::npos);
  EXPECT_NE(exclude[0], '@');
}

TEST_F(DemoSet, SameBytesOnEveryRun) {
  TempDir again;
  writeDemo(std::filesystem::path(again.path()));
  for (const auto& e : fs::recursive_directory_iterator(std::filesystem::path(tmp.path()))) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), std::filesystem::path(tmp.path()));
    SCOPED_TRACE(rel.string());
    EXPECT_EQ(readFile(e.path()), readFile(std::filesystem::path(again.path()) / rel));
  }
}

}  // namespace
}  // namespace harvelt_demo
