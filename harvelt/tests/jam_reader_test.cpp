// The JAM reader: headers, deleted and oversized messages, damaged bases.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "base_builders.hpp"
#include "harvelt/jam_reader.hpp"

namespace harvelt {
namespace {

using testing::Harness;
using testing::JamBase;

// The tests build a JAM base in memory with JamBase or write raw bytes, put the files into the
// directory of a Harness and run scanJamArea over them through scan(). What came of it is read
// from three places: the tag lines in h.output(), the count in h.state.messagesScanned and the
// text kept by the recording console. In each test openOutput() comes before the scan. Table tests
// make a new Harness for each row, so no count or output carries over.
AreaEntry jamArea(const std::string& path) { return testing::areaEntry(AreaEntry::Type::Jam, "JAMTEST", path); }

struct JamRun {
  // The return value of scanJamArea. It stays true for a base whose messages are damaged or whose
  // .JDT cannot be read, as long as the .JHR itself is accepted.
  bool opened;
  // How often the callback ran: once for an area that is opened, not at all for one that is
  // refused.
  int announced;
};

JamRun scan(Harness& h, const std::string& path) {
  int announced = 0;
  bool opened = scanJamArea(h.state, jamArea(path), [&] { ++announced; });
  return {opened, announced};
}

TEST(JamReader, HarvestsMessagesWithTheirNumbers) {
  Harness h;
  h.openOutput();
  JamBase base;
  // The subfield bytes lie between this header and the next, so the second message is found only
  // if the walk steps over them.
  base.add("Hello\r... First tag\r", 7, 0, "subfield bytes");
  base.add("Hi\r.!. Second tag\r", 8);
  base.write(h.dir / "TAGS");
  JamRun run = scan(h, h.dir / "TAGS");
  EXPECT_TRUE(run.opened);
  EXPECT_EQ(run.announced, 1);
  EXPECT_EQ(h.output(), "First tag\r\nSecond tag\r\n");
  EXPECT_EQ(h.state.messagesScanned, 2u);
  // The number shown is the 8 given to add(), not the message's position in the base, which would
  // be 2.
  EXPECT_TRUE(h.console.shows("\xFE Found tagline in message #8\r"));
}

TEST(JamReader, FindsTheFilesWithoutRegardToCase) {
  Harness h;
  h.openOutput();
  JamBase base;
  base.add("x\r... Lower case files\r", 1);
  base.write(h.dir / "tagsjam", ".jhr", ".jdt");
  EXPECT_TRUE(scan(h, h.dir / "TAGSJAM").opened);
  EXPECT_EQ(h.output(), "Lower case files\r\n");
}

TEST(JamReader, MissingOrForeignBaseIsNotOpened) {
  struct Row {
    std::string name;
    // The whole content of the .JHR; an empty string means that the file is not written at all.
    // The foreign base is 4 + 1020 = 1024 bytes long, a full base header, so only its signature
    // can be the reason for refusing it.
    std::string jhr;
  } rows[] = {
      {"no .JHR", ""},
      {"wrong base signature", std::string("JAM!", 4) + std::string(1020, '\0')},
      {"shorter than a signature", "JA"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.openOutput();
    if (!row.jhr.empty()) testing::writeFile(h.dir / "BASE.JHR", row.jhr);
    JamRun run = scan(h, h.dir / "BASE");
    EXPECT_FALSE(run.opened);
    EXPECT_EQ(run.announced, 0);
    EXPECT_EQ(h.console.transcript, "");
  }
}

TEST(JamReader, CountsAndSearchesByHeader) {
  struct Row {
    std::string name;
    // 0x7FFFFFFF sets each bit but the top one, which is the JAM mark for a deleted message. Such
    // a message must still be counted and searched.
    uint32_t attributes;
    size_t textLength;
    uint32_t counted;
    std::string output;
  } rows[] = {
      {"ordinary", 0, 100, 1, "Tag\r\n"},
      {"deleted", JamBase::kDeleted, 100, 0, ""},
      {"other attribute bits", 0x7FFFFFFFu, 100, 1, "Tag\r\n"},
      {"text of 29999 bytes", 0, 29999, 1, "Tag\r\n"},
      {"text of 30000 bytes", 0, 30000, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.openOutput();
    std::string text = "x\r... Tag\r";
    // The padding goes behind the last CR, so the tag line stays the same at each length. The text
    // itself is 10 bytes, so a length of 100 adds 90 spaces.
    text.resize(row.textLength, ' ');
    JamBase base;
    base.add(text, 1, row.attributes);
    base.write(h.dir / "BASE");
    EXPECT_TRUE(scan(h, h.dir / "BASE").opened);
    EXPECT_EQ(h.state.messagesScanned, row.counted);
    EXPECT_EQ(h.output(), row.output);
  }
}

TEST(JamReader, DamagedBasesEndCleanly) {
  struct Row {
    std::string name;
    // Changes the base in memory before it is written. Offsets count from the 1024-byte base
    // header and the 76-byte message headers: 1024 + 60 and 1024 + 64 are the text offset and text
    // length of message 1, while 1024 + 76 + 8 = 1108 is the subfield length of message 2. Cutting
    // 30 bytes leaves 46 of the second header's 76, so only message 1 counts.
    void (*damage)(JamBase&);
    uint32_t counted;
    std::string output;
    std::string shown = {};  // a line shown on the way, "<base>" for the base's path
    bool withTextFile = true;
  } rows[] = {
      {"header cut in the middle",
       [](JamBase& b) { b.jhr.resize(b.jhr.size() - 30); }, 1, "One\r\n"},
      {"subfield length past the end",
       [](JamBase& b) { testing::setLe32(b.jhr, 1024 + 76 + 8, 0xFFFFFFF0u); }, 2, "One\r\nTwo\r\n"},
      {"text past the end of the .JDT",
       [](JamBase& b) { testing::setLe32(b.jhr, 1024 + 60, 0xFFFFFFF0u); }, 2, "Two\r\n"},
      {"text length past the end of the .JDT",
       [](JamBase& b) { testing::setLe32(b.jhr, 1024 + 64, 20000); }, 2, "Two\r\n"},
      {"garbage after NUL",
       [](JamBase& b) { b.jdt[b.jdt.find("One") + 1] = '\0'; }, 2, "O\r\nTwo\r\n"},
      // The walk goes on behind the foreign header and its subfields.
      {"wrong header signature",
       [](JamBase& b) {
         b.addHeader(0, 0, 99, 0, "junk", "XXXX");
         b.add("x\r... Three\r", 3);
       },
       3, "One\r\nTwo\r\nThree\r\n", "Wrong header signature in <base>.JHR\n"},
      {"no .JDT: counted, not searched", [](JamBase&) {}, 2, "", "# Unable to open <base>.JDT\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.openOutput();
    JamBase base;
    base.add("x\r... One\r", 1);
    base.add("x\r... Two\r", 2);
    row.damage(base);
    const std::string path = h.dir / "BASE";
    if (row.withTextFile)
      base.write(path);
    else
      testing::writeFile(path + ".JHR", base.jhr);
    EXPECT_TRUE(scan(h, path).opened);
    EXPECT_EQ(h.state.messagesScanned, row.counted);
    EXPECT_EQ(h.output(), row.output);
    std::string shown = row.shown;
    // The path is known only once the Harness exists, so the table holds a mark of 6 characters
    // that is replaced here.
    if (auto at = shown.find("<base>"); at != std::string::npos) shown.replace(at, 6, path);
    if (!shown.empty()) {
      EXPECT_TRUE(h.console.shows(shown)) << h.console.transcript;
    }
  }
}

TEST(JamReader, FifoInPlaceOfAFileIsNotRead) {
  Harness h;
  h.openOutput();
  JamBase base;
  base.add("x\r... One\r", 1);
  testing::writeFile(h.dir / "BASE.JHR", base.jhr);
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did so would
  // hang here. The message still counts, because the count comes from the .JHR.
  ASSERT_EQ(::mkfifo((h.dir / "BASE.JDT").c_str(), 0600), 0);
  EXPECT_TRUE(scan(h, h.dir / "BASE").opened);
  EXPECT_EQ(h.state.messagesScanned, 1u);
  ASSERT_EQ(::mkfifo((h.dir / "FIFO.JHR").c_str(), 0600), 0);
  EXPECT_FALSE(scan(h, h.dir / "FIFO").opened);
}

TEST(JamReader, WaitingKeyEndsTheAreaAndIsLeftUnread) {
  Harness h;
  h.openOutput();
  JamBase base;
  for (uint32_t i = 1; i <= 3; ++i) base.add("x\r... Tag " + std::to_string(i) + "\r", i);
  base.write(h.dir / "BASE");
  h.console.keys = {'q'};
  // The first key test answers no and the second yes. As one test comes before each message,
  // message 1 is searched and message 2 is not.
  h.console.pollsBeforeKey = 1;
  EXPECT_TRUE(scan(h, h.dir / "BASE").opened);
  EXPECT_EQ(h.output(), "Tag 1\r\n");
  EXPECT_EQ(h.console.keys.size(), 1u);
}

}  // namespace
}  // namespace harvelt
