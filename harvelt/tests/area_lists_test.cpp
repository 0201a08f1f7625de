// QV.BBS and AREAFILE.GE: what becomes an area entry, and how each file ends a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/area_lists.hpp"

namespace harvelt {
namespace {

using testing::AreaFile;
using testing::Harness;
using testing::readFile;
using testing::writeFile;
using Type = AreaEntry::Type;

// One line of the host's list and the area it has to become.
struct AreaRow {
  std::string line;
  Type type;
  std::string name;
  std::string path;  // "<host>" stands for the host directory
  bool noScan;
};

// Names and paths come out in upper case. A Msg path ends in exactly one slash, a Jam path gets
// none, and a relative path goes below the host directory. The words after the name count in
// either case but only whole: NOSCANX sets nothing, and an unknown word such as hudson leaves the
// type at Msg.
TEST(HostAreaList, TurnsLinesIntoAreas) {
  const AreaRow rows[] = {
      {"/fido/mail/area1 comp.lang msg noscan", Type::Msg, "COMP.LANG", "/FIDO/MAIL/AREA1/", true},
      {"mail/area2 Two", Type::Msg, "TWO", "<host>/MAIL/AREA2/", false},
      {"\\fido\\jam\\tags tags jam", Type::Jam, "TAGS", "\\FIDO\\JAM\\TAGS", false},
      {"jam/base Base JAM extra NOSCANX", Type::Jam, "BASE", "<host>/JAM/BASE", false},
      {"c:\\fido\\x X", Type::Msg, "X", "C:\\FIDO\\X/", false},
      {"  /ends/in/slash/ Slash hudson a NOSCAN b   ", Type::Msg, "SLASH", "/ENDS/IN/SLASH/", true},
      // Longer than a DOS path, and still whole.
      {"/home/somebody/fidonet/quorvel/messages/comp.lang.c.moderated lang", Type::Msg, "LANG",
       "/HOME/SOMEBODY/FIDONET/QUORVEL/MESSAGES/COMP.LANG.C.MODERATED/", false},
  };
  Harness h;
  // Comment, @ and blank lines must give no area, so the count below is exactly the number of
  // rows.
  std::string bbs = "% a comment\r\n@ADDR 2:2/2\r\n\r\n   \r\n";
  for (const AreaRow& row : rows) bbs += row.line + "\r\n";
  // Lower case on disk, although the console message says QV.BBS: the file has to be found all the
  // same.
  writeFile(h.dir / "qv.bbs", bbs);
  readHostAreaList(h.state);

  ASSERT_EQ(h.state.areas.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const AreaRow& row = rows[i];
    SCOPED_TRACE(row.line);
    std::string path = row.path;
    // The marker is six characters long, so "<host>/MAIL/AREA2/" leaves "/MAIL/AREA2/". The host
    // directory itself keeps its case, as only the text from the list is converted.
    if (path.rfind("<host>", 0) == 0) path = h.state.hostDir + path.substr(6);
    EXPECT_EQ(h.state.areas[i].type, row.type);
    EXPECT_EQ(h.state.areas[i].name, row.name);
    EXPECT_EQ(h.state.areas[i].path, path);
    EXPECT_EQ(h.state.areas[i].noScan, row.noScan);
  }
  // The 7 is the number of rows above and changes with them.
  EXPECT_EQ(h.console.lines(), (std::vector<std::string>{"\xFE Reading QV.BBS", "\xFE Areas : 7"}));
}

// A missing list is only reported and the run goes on, unlike a missing AREAFILE.GE, which ends
// it.
TEST(HostAreaList, MissingFileKeepsTheScanEntries) {
  Harness h;
  h.state.areas.resize(2);
  readHostAreaList(h.state);
  EXPECT_EQ(h.state.areas.size(), 2u);
  EXPECT_EQ(h.console.lines(), (std::vector<std::string>{"\xFE QV.BBS file not found!"}));
}

TEST(HostAreaList, FillsTheTableOnlyUpTo500) {
  Harness h;
  // Leaves two free places: A and B take them, the % line uses none, and C and D are dropped.
  h.state.areas.resize(498);
  writeFile(h.dir / "QV.BBS", "/a A\r\n%skipped\r\n/b B\r\n/c C\r\n/d D\r\n");
  readHostAreaList(h.state);
  ASSERT_EQ(h.state.areas.size(), 500u);
  EXPECT_EQ(h.state.areas[498].name, "A");
  EXPECT_EQ(h.state.areas[499].name, "B");
  // The total includes the 498 entries that were there before.
  EXPECT_TRUE(h.console.shows("\xFE Areas : 500\n"));
}

// The rest of an overlong line has to be skipped, not taken for further lines: exactly two areas
// result, and the second is /next. The name is cut to 60 characters.
TEST(HostAreaList, HugeLineIsCutAndTheNextOneRead) {
  Harness h;
  writeFile(h.dir / "QV.BBS", "/huge " + std::string(10 * 1024 * 1024, 'n') + " JAM\r\n/next Next\r\n");
  readHostAreaList(h.state);
  ASSERT_EQ(h.state.areas.size(), 2u);
  EXPECT_EQ(h.state.areas[0].name, std::string(60, 'N'));
  EXPECT_EQ(h.state.areas[0].type, Type::Msg) << "the type word lay behind the cut";
  EXPECT_EQ(h.state.areas[1].path, "/NEXT/");
}

// Format 3 becomes Jam and format 2 Msg; 0 and 1 are reported and left out. Hidden has format 2
// too, but with option 0x10 set it is left out without a message.
TEST(GEchoAreaFile, TakesMsgAndJamAreas) {
  Harness h;
  AreaFile file;
  file.add("Pass.One", "/p1", 0);
  file.add("JamArea", "/fido/jam/area", 3);
  file.add("Hudson", "/h", 1);
  file.add("MsgArea", "/fido/msg/area", 2);
  file.add("Hidden", "/hidden", 2, 0x10);
  file.add("Pass.Two", "/p2", 0);
  writeFile(h.dir / "AREAFILE.GE", file.bytes());
  // One entry is already there, so new areas start at index 1 and the total of 3 includes it.
  h.state.areas.resize(1);
  readGEchoAreaFile(h.state);

  ASSERT_EQ(h.state.areas.size(), 3u);
  EXPECT_EQ(h.state.areas[1].name, "JamArea");
  EXPECT_EQ(h.state.areas[1].path, "/fido/jam/area");
  EXPECT_EQ(h.state.areas[1].type, Type::Jam);
  // Name and path keep their case here, unlike those from QV.BBS; only the slash for Msg is added.
  EXPECT_EQ(h.state.areas[2].path, "/fido/msg/area/");
  EXPECT_EQ(h.state.areas[2].type, Type::Msg);
  EXPECT_EQ(h.console.lines(),
            (std::vector<std::string>{"\xFE Reading AREAFILE.GE", "\xFE Area Pass.One in unsupported area format",
                                      "\xFE Area Hudson in unsupported area format",
                                      "\xFE Area Pass.Two in unsupported area format", "\xFE Areas : 3"}));
}

TEST(GEchoAreaFile, WritesDebugTxtInTheCurrentDirectory) {
  Harness h;
  AreaFile file;
  file.add("JamArea", "/j", 3);
  file.add("Pass", "/p", 0);
  writeFile(h.dir / "AREAFILE.GE", file.bytes());
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(h.dir.path());
  readGEchoAreaFile(h.state);
  // Back before the checks, so that neither later tests nor the removal of the temporary directory
  // happen from inside it.
  std::filesystem::current_path(cwd);
  // The harness clock stands still, so one stamp fits every line of the log.
  const std::string stamp = "Tue 5 Okt 1999 07:08:09";
  // A supported area logs three lines, an unsupported one a single line with its format number,
  // and the closing count leaves the latter out.
  EXPECT_EQ(readFile(h.dir / "DEBUG.TXT"),
            stamp + " " + h.dir.path() + "/AREAFILE.GE\r\n" + stamp + " Areacount starts at: 0\r\n" + stamp +
                " AreaName:JamArea\r\n" + stamp + " AreaPath:/j\r\n" + stamp + " AreaType:JAM\r\n" + stamp +
                " Pass in unsupported format (0)\r\n" + stamp + " Areas: 1\r\n");
}

// A list of 400 areas (the records run over several read blocks; the log is
// written in pieces) keeps every record and every DEBUG.TXT line in order; a
// file that ends the run still leaves the first line in DEBUG.TXT.
TEST(GEchoAreaFile, LongListsAndEndedRunsKeepEveryDebugLine) {
  const std::string stamp = "Tue 5 Okt 1999 07:08:09";
  auto cwd = std::filesystem::current_path();
  {
    Harness h;
    AreaFile file;
    // Each record takes 244 bytes plus 30 connections of 9 bytes, 244 + 270.
    file.maxConnections = 30;  // a stride of 514 bytes: records across the blocks' edges
    // The expected log grows along with the records, so comparing it whole finds a lost, doubled
    // or misplaced line.
    std::string want = stamp + " " + h.dir.path() + "/AREAFILE.GE\r\n" + stamp + " Areacount starts at: 0\r\n";
    for (int i = 0; i < 400; ++i) {
      const std::string n = std::to_string(i);
      file.add("Area" + n, "/jam/a" + n, 3);
      want += stamp + " AreaName:Area" + n + "\r\n" + stamp + " AreaPath:/jam/a" + n + "\r\n" + stamp +
              " AreaType:JAM\r\n";
    }
    want += stamp + " Areas: 400\r\n";
    writeFile(h.dir / "AREAFILE.GE", file.bytes());
    std::filesystem::current_path(h.dir.path());
    readGEchoAreaFile(h.state);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(h.state.areas.size(), 400u);
    EXPECT_EQ(h.state.areas[399].path, "/jam/a399");
    EXPECT_EQ(readFile(h.dir / "DEBUG.TXT"), want);
  }
  {
    Harness h;
    // Little-endian header size 6 and record size 0xC8, which is 200 and refused. The length is
    // passed because the literal contains zero bytes.
    writeFile(h.dir / "AREAFILE.GE", std::string("\x06\x00\xC8\x00\x00\x00", 6));
    std::filesystem::current_path(h.dir.path());
    EXPECT_THROW(readGEchoAreaFile(h.state), ExitRequest);
    std::filesystem::current_path(cwd);
    // The area count line is absent: the run ended before it, yet what was logged earlier is in
    // the file.
    EXPECT_EQ(readFile(h.dir / "DEBUG.TXT"), stamp + " " + h.dir.path() + "/AREAFILE.GE\r\n");
  }
}

// Code 255 stands for a file that can't be opened or is shorter than its six header bytes, 251 for
// sizes that don't fit: a record of 200 bytes, or a header of 5, less than its own three fields.
TEST(GEchoAreaFile, BadFilesEndTheRun) {
  struct Row {
    std::string name;
    std::string bytes;  // empty: no file
    int code;
    std::string shown;
  } rows[] = {
      {"missing", "", 255, "\xFE Unable to open AREAFILE.GE"},
      {"short header", std::string("\x06\x00\xF4", 3), 255, "\xFE Error reading AREAFILE header"},
      {"record size 200", std::string("\x06\x00\xC8\x00\x00\x00", 6), 251, "\xFE Incompatible AREAFILE record size"},
      {"header size 5", std::string("\x05\x00\xF4\x00\x00\x00", 6), 251, "\xFE Incompatible AREAFILE record size"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    if (!row.bytes.empty()) writeFile(h.dir / "AREAFILE.GE", row.bytes);
    try {
      readGEchoAreaFile(h.state);
      // Reached only when the reader returns normally; the loop still goes on to the other rows.
      ADD_FAILURE() << "the run goes on";
    } catch (const ExitRequest& e) {
      EXPECT_EQ(e.code, row.code);
    }
    // The message has to be on the console although the call ended in an exception.
    EXPECT_TRUE(h.console.shows(row.shown + "\n"));
  }
}

// Each row builds a file, may damage its finished bytes through tweak, and lists the names that
// must still come out, in order.
TEST(GEchoAreaFile, OddLayoutsReadWithoutHarm) {
  struct Row {
    std::string name;
    AreaFile file;
    void (*tweak)(std::string&);
    std::vector<std::string> names;
    std::string firstPath = {};
  };
  // The tweak sets the connection count in bytes 4 and 5 to 65535. The stride becomes 244 + 65535
  // * 9 = 590059 bytes in a file of 268, so no area is taken.
  AreaFile wide;
  wide.add("Jam", "/j", 3);
  AreaFile longHeader;
  // The sizes in the header decide where records lie: with 2 connections the stride is 300 + 18,
  // so they start at 100 and 418.
  longHeader.headerSize = 100;
  longHeader.recordSize = 300;
  longHeader.add("Jam", "/j", 3);
  longHeader.add("Msg", "/m", 2);
  AreaFile unterminated;
  // Both texts fill their fields completely. The path must stop at 115 bytes without running into
  // the options behind it, and the name is cut to 60.
  unterminated.add(std::string(112, 'N'), std::string(115, 'p'), 3);
  AreaFile cut;
  // Without connections nothing follows the record, so dropping the last byte of the file cuts the
  // record itself.
  cut.maxConnections = 0;
  cut.add("Whole", "/w", 3);
  cut.add("Cut", "/c", 3);
  Row rows[] = {
      {"stride larger than the file", wide, [](std::string& b) { b[4] = b[5] = '\xFF'; }, {}},
      {"longer header and records", longHeader, nullptr, {"Jam", "Msg"}},
      {"texts without a zero byte", unterminated, nullptr, {std::string(60, 'N')}, std::string(115, 'p')},
      {"last record cut short", cut, [](std::string& b) { b.resize(b.size() - 1); }, {"Whole"}},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    std::string bytes = row.file.bytes();
    if (row.tweak) row.tweak(bytes);
    writeFile(h.dir / "AREAFILE.GE", bytes);
    readGEchoAreaFile(h.state);
    std::vector<std::string> names;
    for (const AreaEntry& a : h.state.areas) names.push_back(a.name);
    EXPECT_EQ(names, row.names);
    if (!row.firstPath.empty()) {
      // With at(), an empty list fails the test by an exception instead of reading out of bounds.
      EXPECT_EQ(h.state.areas.at(0).path, row.firstPath);
    }
  }
}

// The time is in hundredths since midnight and is cut, not rounded: 8639999 is the day's last
// hundredth and still gives 23:59:59, and 3723.99 seconds give 01:02:03. The last field of the
// date is the weekday, with 0 for Sunday. Days below 10 get no leading zero.
TEST(DebugTimeStamp, UsesTheHarvestersDayAndMonthNames) {
  struct Row {
    platform::Date date;
    int32_t hundredths;
    std::string stamp;
  } rows[] = {
      {{2026, 12, 20, 0}, 0, "Sun 20 Dec 2026 00:00:00"},
      {{1999, 10, 1, 5}, 8639999, "Fri 1 Okt 1999 23:59:59"},
      {{2000, 3, 4, 6}, 3723 * 100 + 99, "Sat 4 Mar 2000 01:02:03"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stamp);
    platform::FakeClock clock(row.date, row.hundredths);
    EXPECT_EQ(debugTimeStamp(clock), row.stamp);
  }
}

}  // namespace
}  // namespace harvelt
