/*
 * Pins down the binary layout of a stored message and the text forms of dates and addresses.
 * sampleHeader() supplies one filled header, which the tests encode and then read back at fixed
 * offsets instead of through a parser. A moved field therefore shows up here even if writer and
 * reader were changed together.
 */
#include "harvelt_demo/fido_msg.hpp"

#include <gtest/gtest.h>

#include "harvelt_demo/le_bytes.hpp"

namespace harvelt_demo {
namespace {

// The numbers all differ from one another, so two swapped fields cannot go unnoticed.
StoredMessageHeader sampleHeader() {
  StoredMessageHeader h;
  h.from = "Marta Kowalski";
  h.to = "All";
  h.subject = "Winter on the BBS";
  h.written = {1996, 1, 8, 22, 31, 9};
  h.orig = {2, 480, 23, 7};
  h.dest = {1, 240, 1234, 5};
  h.timesRead = 3;
  h.attributes = 0x0104;
  return h;
}

TEST(StoredMessageHeader, FieldsSitAtTheirOffsets) {
  std::string h = storedMessageHeader(sampleHeader());
  ASSERT_EQ(h.size(), kStoredHeaderSize);
  // Building a string from the pointer stops at the first NUL, so these checks also need each text
  // field to be terminated.
  EXPECT_EQ(std::string(h.c_str() + 0), "Marta Kowalski");
  EXPECT_EQ(std::string(h.c_str() + 36), "All");
  EXPECT_EQ(std::string(h.c_str() + 72), "Winter on the BBS");
  // Two spaces separate date and time. The 19 characters and their NUL fill the 20 bytes from 144
  // up to the next field at 164.
  EXPECT_EQ(std::string(h.c_str() + 144), "08 Jan 96  22:31:09");
  struct Row {
    size_t offset;
    uint16_t expected;
    const char* field;
  };
  for (const Row& r : {Row{164, 3, "times read"}, Row{166, 1234, "dest node"},
                       Row{168, 23, "orig node"}, Row{172, 480, "orig net"},
                       Row{174, 240, "dest net"}, Row{176, 1, "dest zone"},
                       Row{178, 2, "orig zone"}, Row{180, 5, "dest point"},
                       Row{182, 7, "orig point"}, Row{186, 0x0104, "attributes"}}) {
    SCOPED_TRACE(r.field);
    EXPECT_EQ(readLe16(h, r.offset), r.expected);
  }
}

TEST(StoredMessageHeader, OverlongNamesAreCutSoANulStillEndsThem) {
  StoredMessageHeader hdr = sampleHeader();
  hdr.from = std::string(50, 'F');
  hdr.subject = std::string(100, 'S');
  std::string h = storedMessageHeader(hdr);
  ASSERT_EQ(h.size(), kStoredHeaderSize);
  // The field is 36 bytes wide, from 0 to the next one at 36, so 35 characters and a NUL fit. The
  // subject has 72 bytes and keeps 71 characters.
  EXPECT_EQ(std::string(h.c_str()), std::string(35, 'F'));
  EXPECT_EQ(std::string(h.c_str() + 36), "All");
  EXPECT_EQ(std::string(h.c_str() + 72), std::string(71, 'S'));
}

TEST(StoredMessage, TextFollowsTheHeaderAndEndsInNul) {
  std::string m = storedMessage(sampleHeader(), "Hello\r... tag\r");
  // The text is 14 characters long and the closing NUL makes 15.
  ASSERT_EQ(m.size(), kStoredHeaderSize + 15);
  EXPECT_EQ(m.substr(kStoredHeaderSize), std::string("Hello\r... tag\r\0", 15));
}

TEST(FidoDates, DateTextAndUnixSeconds) {
  struct Row {
    CivilTime t;
    const char* text;
    uint32_t seconds;
  };
  // The rows cover the epoch, an ordinary date, the last second before 2000 and the day after a
  // leap day. The last is 946684800 + 60 * 86400 = 951868800, as January and February 2000 have 31
  // + 29 days.
  for (const Row& r : {Row{{1970, 1, 1, 0, 0, 0}, "01 Jan 70  00:00:00", 0},
                       Row{{1996, 1, 8, 22, 31, 9}, "08 Jan 96  22:31:09", 821140269},
                       Row{{1999, 12, 31, 23, 59, 59}, "31 Dec 99  23:59:59", 946684799},
                       Row{{2000, 3, 1, 0, 0, 0}, "01 Mar 00  00:00:00", 951868800}}) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(fidoDateTime(r.t), r.text);
    EXPECT_EQ(unixSeconds(r.t), r.seconds);
  }
}

TEST(FidoAddresses, PointIsShownOnlyWhenSet) {
  // Point 0 means no point, so the dot is left out as well.
  EXPECT_EQ(formatAddress({2, 480, 23, 0}), "2:480/23");
  EXPECT_EQ(formatAddress({2, 480, 23, 7}), "2:480/23.7");
}

}  // namespace
}  // namespace harvelt_demo
