/*
 * Checks the JAM base writer from the bottom up: the checksum, the base header, a single message
 * header, then a whole base written to disk. The header tests read numbers back at fixed byte
 * offsets, while the writer test follows the links between the three files: from index entry to
 * header, and from header to its stretch of text. It reads the files only after finish().
 */
#include "harvelt_demo/jam_base.hpp"

#include <gtest/gtest.h>

#include "test_files.hpp"

namespace harvelt_demo {
namespace {

using testing::jamRecords;
using testing::readFile;
using testing::TempDir;

JamMessage sampleMessage(std::string text) {
  JamMessage m;
  m.from = "Dieter Brandt";
  m.to = "All";
  m.subject = "Memory manager woes";
  m.origAddress = "2:240/1234.1";
  m.msgId = "2:240/1234.1 31c4a000";
  m.pid = "Quorvel 3.1";
  m.dateWritten = 821140269;
  m.text = std::move(text);
  return m;
}

TEST(JamCrc, IsTheUncomplementedCrc32OfTheLowerCasedText) {
  // The usual CRC-32 check value for these digits is 0xCBF43926; without the final complement it
  // is 0x340BC6D9. Empty input leaves the starting value, all ones.
  EXPECT_EQ(jamCrc("123456789"), 0x340BC6D9u);
  EXPECT_EQ(jamCrc("Dieter BRANDT"), jamCrc("dieter brandt"));
  EXPECT_EQ(jamCrc(""), 0xFFFFFFFFu);
}

TEST(JamBaseHeader, SignatureAndCounters) {
  std::string h = jamBaseHeader(821140269, 11, 1);
  ASSERT_EQ(h.size(), kJamBaseHeaderSize);
  EXPECT_EQ(h.substr(0, 4), std::string("JAM\0", 4));
  EXPECT_EQ(readLe32(h, 4), 821140269u);
  EXPECT_EQ(readLe32(h, 12), 11u);
  EXPECT_EQ(readLe32(h, 20), 1u);
}

TEST(JamMessageHeader, FixedFieldsAndSubfieldChain) {
  JamMessage m = sampleMessage("Hello\r... tag\r");
  m.attributes |= jam_attr::kDeleted;
  std::string h = jamMessageHeader(m, 7, 4096);
  ASSERT_GE(h.size(), kJamFixedHeaderSize);
  EXPECT_EQ(h.substr(0, 4), std::string("JAM\0", 4));
  uint32_t subLen = readLe32(h, 8);
  EXPECT_EQ(h.size(), kJamFixedHeaderSize + subLen);
  EXPECT_EQ(readLe32(h, 48), 7u);
  EXPECT_EQ(readLe32(h, 52) & jam_attr::kDeleted, jam_attr::kDeleted);
  EXPECT_EQ(readLe32(h, 60), 4096u);
  // "Hello" and its carriage return are 6 bytes, "... tag" and its own are 8, which makes 14.
  EXPECT_EQ(readLe32(h, 64), 14u);

  // The subfields chain exactly to the stated length, and the sender is one.
  size_t pos = kJamFixedHeaderSize;
  bool sawSender = false;
  // A subfield has an 8-byte head, with its id at 0 and its data length at 4, followed by the
  // data. The length is checked before the data is read, and a leftover of under 8 bytes ends the
  // loop with pos short of the end.
  while (pos + 8 <= h.size()) {
    uint16_t id = readLe16(h, pos);
    uint32_t len = readLe32(h, pos + 4);
    ASSERT_LE(pos + 8 + len, h.size());
    if (id == jam_field::kSenderName) {
      EXPECT_EQ(h.substr(pos + 8, len), "Dieter Brandt");
      sawSender = true;
    }
    pos += 8 + len;
  }
  EXPECT_EQ(pos, h.size());
  EXPECT_TRUE(sawSender);
}

TEST(JamWriter, HeadersPointAtTheirTextsAndTheIndexAtTheirHeaders) {
  TempDir tmp;
  std::filesystem::path base = std::filesystem::path(tmp.path()) / "TECH";
  const std::vector<std::string> texts = {"First\r... one\r", "Gone\r", "Third\r.!. three\r"};
  JamWriter writer(base, 821140269);
  for (size_t i = 0; i < texts.size(); ++i) {
    JamMessage m = sampleMessage(texts[i]);
    if (i == 1) m.attributes |= jam_attr::kDeleted;
    writer.add(m);
  }
  writer.finish();
  EXPECT_EQ(writer.messageCount(), 3u);

  std::string jhr = readFile(base.string() + ".JHR");
  std::string jdt = readFile(base.string() + ".JDT");
  std::string jdx = readFile(base.string() + ".JDX");
  EXPECT_EQ(readLe32(jhr, 12), 2u) << "active messages leave out the deleted one";
  auto records = jamRecords(jhr);
  ASSERT_EQ(records.size(), texts.size());
  ASSERT_EQ(jdx.size(), 8 * texts.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].number, i + 1);
    EXPECT_EQ((records[i].attributes & jam_attr::kDeleted) != 0, i == 1);
    EXPECT_EQ(jdt.substr(records[i].textOffset, records[i].textLength), texts[i]);
    // An index entry is 8 bytes: the checksum of the recipient's name, then the offset of the
    // message header. The recipient "All" is hashed in lower case.
    EXPECT_EQ(readLe32(jdx, 8 * i + 4), records[i].headerOffset);
    EXPECT_EQ(readLe32(jdx, 8 * i), jamCrc("all"));
  }
}

TEST(JamWriter, UnwritableDirectoryIsAClearError) {
  TempDir tmp;
  try {
    // The folder "missing" is never created, so the constructor must throw, and the message must
    // name the path.
    JamWriter writer(std::filesystem::path(tmp.path()) / "missing" / "BASE", 0);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing/BASE.JHR"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace harvelt_demo
