// The *.MSG reader: order, sizes, NUL-ended texts and the key test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_builders.hpp"
#include "harvelt/msg_reader.hpp"

namespace harvelt {
namespace {

using testing::Harness;
using testing::msgFile;
using testing::writeFile;

// Most tests write *.MSG files into a Harness directory, run scanMsgArea over it and compare the
// output, the message count and the console record; the sorting test calls the name helpers
// directly. A message counts as scanned even when its text is too short, too long or cannot be
// opened, so count and output are checked separately.
AreaEntry msgArea(const std::string& path) { return testing::areaEntry(AreaEntry::Type::Msg, "TEST", path); }

TEST(MsgReader, SortsByMessageNumberThenOtherNames) {
  // 2.msg and 0002.MSG have the same number, and the tie goes to 0002.MSG although it comes later
  // in the input. The name of twenty nines is too large for 64 bits but must still sort as a
  // number, behind 10 and before the names without one.
  std::vector<std::string> names = {"10.MSG", "b.msg", "2.msg", "0002.MSG", "1.MSG", "a.MSG", "99999999999999999999.MSG", "3"};
  sortByMessageNumber(names);
  EXPECT_EQ(names, (std::vector<std::string>{"1.MSG", "0002.MSG", "2.msg", "3", "10.MSG",
                                             "99999999999999999999.MSG", "a.MSG", "b.msg"}));
  EXPECT_EQ(messageNumberOf("123.MSG"), "123");
  EXPECT_EQ(messageNumberOf("noperiod"), "noperiod");
}

TEST(MsgReader, HarvestsInMessageNumberOrder) {
  Harness h;
  h.openOutput();
  writeFile(h.dir / "AREA/10.MSG", msgFile("x\r... Ten\r"));
  writeFile(h.dir / "AREA/2.msg", msgFile("x\r... Two\r"));
  writeFile(h.dir / "AREA/1.Msg", msgFile("x\r... One\r"));
  writeFile(h.dir / "AREA/notes.txt", msgFile("x\r... Not a message\r"));
  scanMsgArea(h.state, msgArea(h.dir / "area/"));  // the directory is found without regard to case
  EXPECT_EQ(h.output(), "One\r\nTwo\r\nTen\r\n");
  // Three, not four: notes.txt holds a usable tag line but is not a *.MSG file.
  EXPECT_EQ(h.state.messagesScanned, 3u);
  EXPECT_TRUE(h.console.shows("\xFE Found tagline in message #10\r"));
  EXPECT_EQ(h.console.spins(), 3u);
  EXPECT_EQ(h.console.colours, (std::vector<int>{11, 7, 11, 7, 11, 7}));
}

TEST(MsgReader, RelativePathIsTakenFromTheHostDirectory) {
  Harness h;
  h.openOutput();
  // The tests' working directory is a different scratch directory, so a path resolved against it
  // would not find this file.
  writeFile(h.dir / "MAIL/1.MSG", msgFile("x\r... Relative\r"));
  scanMsgArea(h.state, msgArea("MAIL/"));
  EXPECT_EQ(h.output(), "Relative\r\n");
}

TEST(MsgReader, CountsEveryFileButSearchesOnlyUsableTexts) {
  struct Row {
    std::string name;
    // The header takes 190 bytes and the text follows it. "x\r... Long one\r" is 15 bytes, so
    // 29999 - 15 spaces fill the text to 29999, the longest that is searched. The rows with a NUL
    // pass their length, 26 or 19, because a string built from the literal alone would end at the
    // NUL.
    std::string bytes;
    std::string output;
  } rows[] = {
      {"shorter than the header", std::string(189, '\r') , ""},
      {"header only", std::string(190, '\r'), ""},
      {"text of 29999 bytes", msgFile("x\r... Long one\r" + std::string(29999 - 15, ' ')), "Long one\r\n"},
      {"text of 30000 bytes", msgFile("x\r... Too long\r" + std::string(30000 - 15, ' ')), ""},
      {"garbage after NUL", msgFile(std::string("x\r... Clean\r\0\r... Garbage\r", 26)), "Clean\r\n"},
      {"NUL inside a tag line", msgFile(std::string("x\r... Cut\0off here\r", 19)), "Cut\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.openOutput();
    writeFile(h.dir / "AREA/1.MSG", row.bytes);
    scanMsgArea(h.state, msgArea(h.dir / "AREA/"));
    EXPECT_EQ(h.state.messagesScanned, 1u);
    EXPECT_EQ(h.output(), row.output);
    EXPECT_EQ(h.output().find('\0'), std::string::npos);
  }
}

TEST(MsgReader, WaitingKeyEndsTheAreaAndIsLeftUnread) {
  Harness h;
  h.openOutput();
  for (int i = 1; i <= 3; ++i) writeFile(h.dir / ("AREA/" + std::to_string(i) + ".MSG"), msgFile("x\r... Tag " + std::to_string(i) + "\r"));
  h.console.keys = {'s'};
  h.console.pollsBeforeKey = 2;  // pressed while the second message is searched
  scanMsgArea(h.state, msgArea(h.dir / "AREA/"));
  EXPECT_EQ(h.output(), "Tag 1\r\nTag 2\r\n");
  EXPECT_EQ(h.state.messagesScanned, 2u);
  EXPECT_EQ(h.console.keys.size(), 1u);
}

TEST(MsgReader, FileThatCannotBeOpenedIsCountedAndReported) {
  Harness h;
  h.openOutput();
  for (int i = 1; i <= 3; ++i) writeFile(h.dir / ("AREA/" + std::to_string(i) + ".MSG"), msgFile("x\r... Tag " + std::to_string(i) + "\r"));
  // A counter of its own is needed: with no keys queued the console does not advance polls, so the
  // number passed to onKeyTest stays 0.
  int tests = 0;
  h.console.onKeyTest = [&](int) {
    // The second key test comes before message 2 is opened, so its name is already listed but the
    // file is gone.
    if (++tests == 2) std::filesystem::remove(h.dir / "AREA/2.MSG");  // gone after the listing
  };
  scanMsgArea(h.state, msgArea(h.dir / "AREA/"));
  EXPECT_EQ(h.output(), "Tag 1\r\nTag 3\r\n");
  // The file that failed to open is counted too, and message 3 is still reached.
  EXPECT_EQ(h.state.messagesScanned, 3u);
  EXPECT_EQ(h.console.lines(), (std::vector<std::string>{"\xFE Found tagline in message #1", "\xFE Error opening file 2.MSG!",
                                                         "\xFE Found tagline in message #3"}));
}

TEST(MsgReader, MissingDirectoryScansNothing) {
  Harness h;
  h.openOutput();
  scanMsgArea(h.state, msgArea(h.dir / "NOWHERE/"));
  EXPECT_EQ(h.state.messagesScanned, 0u);
  EXPECT_EQ(h.console.transcript, "");
}

}  // namespace
}  // namespace harvelt
