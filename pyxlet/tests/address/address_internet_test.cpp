/*
 * Checks PYXLET.INT, a file of names for Internet addresses, from single records up to its merge
 * into the address book QV.ADR. The sync tests move names into unnamed QV.ADR records, mark the
 * entries done, and expect the file to be deleted once every entry is finished. A change marker
 * kept in PYXLET.CHG decides whether a sync does anything, which links one run to the next. The
 * calls pass bare file names, so they rely on the scratch directory being the current one.
 */
#include "pyxlet/address/address_internet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "address_test_support.hpp"
#include "file_fault_support.hpp"
#include "platform/files.hpp"

namespace pyxlet {
namespace {

using address_testing::adrRecord;
using address_testing::intHeaderBytes;
using address_testing::intLine;
using address_testing::joined;
using address_testing::named;
using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;

// The length keeps the NUL in the string. Without it the text would end after four characters and
// adrRecord would write a count byte of 4, not 5.
const std::string kNoName("UUCP\0", 5);

TEST(InternetBookRecords, LayoutOfARecordAndTheHeader) {
  const std::string r = intRecord("joe@example.org", "Joe", "Bloggs");
  // Three fields of 50, a bar after each, then CR LF: 150 + 3 + 2 = 155, with the bars at offsets
  // 50, 101 and 152.
  ASSERT_EQ(r.size(), 155u);
  EXPECT_EQ(r, intLine("joe@example.org", "Joe", "Bloggs"));
  EXPECT_EQ(r[50], '|');
  EXPECT_EQ(r[101], '|');
  EXPECT_EQ(r.substr(152), "|\r\n");
  EXPECT_EQ(intHeader(), intHeaderBytes());
  // Texts longer than their field are cut to it.
  EXPECT_EQ(intRecord(std::string(60, 'a'), "F", "L"), intLine(std::string(50, 'a'), "F", "L"));
}

TEST(InternetBookRecords, DamagedRecordsStillParse) {
  // Fields are taken by position, at offsets 0, 51 and 102, whatever stands where the bars belong:
  // x and y are passed over just the same. Fields beyond the end of a short record are empty, and
  // trailing blanks and NULs are dropped.
  struct Row {
    const char* name;
    std::string record;
    IntEntry expected;
  } rows[] = {
      {"a whole record", intLine("a@b.c", "Ann", "Lee"), {"a@b.c", "Ann", "Lee"}},
      {"short: only the address", "a@b.c   ", {"a@b.c", "", ""}},
      {"short inside the first name", std::string(50, ' ') + "|Jo", {"", "Jo", ""}},
      {"bars missing", std::string("a@b.c") + std::string(45, ' ') + "xFirst" + std::string(45, ' ') + "yLast",
       {"a@b.c", "First", "Last"}},
      {"NUL padding counts as blank", std::string("a@b.c\0\0\0", 8) + std::string(42, '\0') + "|" +
                                          std::string(50, '\0') + "|",
       {"a@b.c", "", ""}},
      {"empty", "", {"", "", ""}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const IntEntry e = parseIntRecord(r.record);
    EXPECT_EQ(e.address, r.expected.address);
    EXPECT_EQ(e.first, r.expected.first);
    EXPECT_EQ(e.last, r.expected.last);
  }
}

TEST(InternetBookLookup, InTheHostBook) {
  ScratchDir dir;
  writeFile(dir.file("QV.ADR"), joined({adrRecord(kNoName, "nobody@x.org", 1),
                                         adrRecord("John Smith", "john@x.org", 2),
                                         adrRecord("Cher", "cher@x.org", 3),
                                         adrRecord("Mary  Ann Lee", "mary@x.org", 4),
                                         adrRecord(kNoName, "late@x.org", 5),
                                         adrRecord("Late Comer", "late@x.org", 6),
                                         adrRecord("Jo", "jo@x.org.uk", 7)}));
  // The first word is the first name and the rest the last name, without the blanks between them;
  // the addressee keeps those blanks. A single word such as Cher serves as both. Case counts in
  // the address.
  struct Row {
    const char* address;
    bool found;
    AddresseeNames expected;
  } rows[] = {
      {"john@x.org", true, {"John Smith", "John", "Smith"}},
      {"cher@x.org", true, {"Cher", "Cher", "Cher"}},
      {"mary@x.org", true, {"Mary  Ann Lee", "Mary", "Ann Lee"}},
      {"nobody@x.org", false, {}},
      {"late@x.org", true, {"Late Comer", "Late", "Comer"}},
      {"jo@x.org", false, {}},  // the whole address must be equal
      {"JOHN@x.org", false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.address);
    int error = -1;
    const auto names = lookUpInBook("QV.ADR", r.address, error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(names.has_value(), r.found);
    if (!names) continue;
    EXPECT_EQ(names->addressee, r.expected.addressee);
    EXPECT_EQ(names->first, r.expected.first);
    EXPECT_EQ(names->last, r.expected.last);
  }
  int error = -1;
  EXPECT_FALSE(lookUpInBook("MISSING.ADR", "john@x.org", error));
  EXPECT_EQ(error, 0);
}

TEST(InternetBookLookup, InPyxletInt) {
  ScratchDir dir;
  writeFile(dir.file("PYXLET.INT"), intHeaderBytes() + intLine("*", "Old", "Done") +
                                         intLine("ann@x.org", "Ann", "Lee") +
                                         intLine(std::string(50, 'l'), "Long", "Address") +
                                         intLine("solo@x.org", "Solo", ""));
  // An address is compared only as far as the 50-byte field holds it, so fifty l's followed by
  // @x.org match the stored fifty. A star is looked up like any other address, and an empty last
  // name still leaves the joining blank in "Solo ".
  struct Row {
    std::string address;
    bool found;
    AddresseeNames expected;
  } rows[] = {
      {"ann@x.org", true, {"Ann Lee", "Ann", "Lee"}},
      {"solo@x.org", true, {"Solo ", "Solo", ""}},
      {std::string(50, 'l') + "@x.org", true, {"Long Address", "Long", "Address"}},
      {"*", true, {"Old Done", "Old", "Done"}},
      {"bob@x.org", false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.address);
    int error = -1;
    const auto names = lookUpInInternetBook("PYXLET.INT", r.address, error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(names.has_value(), r.found);
    if (!names) continue;
    EXPECT_EQ(names->addressee, r.expected.addressee);
    EXPECT_EQ(names->first, r.expected.first);
    EXPECT_EQ(names->last, r.expected.last);
  }
}

TEST(InternetBookLookup, ShortFileGetsItsHeader) {
  // Lengths 0, 4 and 154 are all short of one record. The lookup itself writes the header and
  // keeps none of the old bytes; the empty string stands for a missing file.
  for (const std::string& before : {std::string(), std::string("junk"), std::string(154, 'x')}) {
    SCOPED_TRACE(before.size());
    ScratchDir dir;
    if (!before.empty()) writeFile(dir.file("PYXLET.INT"), before);
    int error = -1;
    EXPECT_FALSE(lookUpInInternetBook("PYXLET.INT", "a@b.c", error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(readFile(dir.file("PYXLET.INT")), intHeaderBytes());
  }
}

// Records are found by position, so an entry has to begin at a multiple of 155. The 4 bytes of
// "half" therefore get 151 blanks before the new entry follows.
TEST(InternetBookAppend, EntriesStayOnTheirRecords) {
  struct Row {
    const char* name;
    std::string before, expected;
  } rows[] = {
      {"a missing file gets the header first", "", intHeaderBytes() + intLine("a@b.c", "Al", "Bo")},
      {"after whole records", intHeaderBytes(), intHeaderBytes() + intLine("a@b.c", "Al", "Bo")},
      {"a part record is padded first", intHeaderBytes() + "half",
       intHeaderBytes() + "half" + std::string(151, ' ') + intLine("a@b.c", "Al", "Bo")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    if (!r.before.empty()) writeFile(dir.file("PYXLET.INT"), r.before);
    EXPECT_EQ(appendInternetEntry("PYXLET.INT", "a@b.c", "Al", "Bo"), 0);
    EXPECT_EQ(readFile(dir.file("PYXLET.INT")), r.expected);
  }
}

struct SyncRun {
  SyncResult result;
  std::vector<std::string> console;
};

SyncRun runSync(const ScratchDir& dir) {
  // A new marker on the same PYXLET.CHG for every call, as separate program starts would have, so
  // one sync's state must carry over to the next. With no marker file yet, PYXLET.INT counts as
  // changed.
  platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
  SyncRun s;
  s.result = syncInternetBook("PYXLET.INT", "QV.ADR", marker,
                              [&](std::string_view line) { s.console.emplace_back(line); });
  return s;
}

TEST(InternetBookSync, NamesGoIntoTheBookAndTheFinishedFileGoes) {
  ScratchDir dir;
  const std::string other = adrRecord("John Smith", "john@x.org", 1);
  const std::string unnamed = adrRecord(kNoName, "nora@x.org", 2);
  writeFile(dir.file("QV.ADR"), other + unnamed);
  writeFile(dir.file("PYXLET.INT"), intHeaderBytes() + intLine("nora@x.org", "Nora", "Body"));
  const SyncRun s = runSync(dir);
  EXPECT_EQ(s.result.error, 0);
  EXPECT_TRUE(s.result.bookChanged);
  EXPECT_TRUE(s.result.deleted);
  EXPECT_EQ(s.console, std::vector<std::string>{"Pyxlet modified Address Book : Nora Body"});
  EXPECT_EQ(readFile(dir.file("QV.ADR")), other + named(unnamed, "Nora Body"));
  EXPECT_EQ(platform::fileExists(dir.file("PYXLET.INT")), platform::EntryKind::None);
}

TEST(InternetBookSync, EntriesWaitingKeepTheFile) {
  ScratchDir dir;
  // A record whose name is its own address counts as unnamed, like one with "UUCP", and may be
  // given a name.
  const std::string selfNamed = adrRecord("nora@x.org", "nora@x.org", 1);
  writeFile(dir.file("QV.ADR"), selfNamed);
  const std::string waiting = intLine("bob@x.org", "Bob", "Ok");  // not in the book yet
  writeFile(dir.file("PYXLET.INT"), intHeaderBytes() + intLine("nora@x.org", "Nora", "") + waiting +
                                         intLine("blank@x.org", "", "") + "part");
  const SyncRun s = runSync(dir);
  EXPECT_EQ(s.result.error, 0);
  EXPECT_TRUE(s.result.bookChanged);
  EXPECT_FALSE(s.result.deleted);
  // "Nora " loses its trailing space to the NUL padding.
  EXPECT_EQ(s.console, std::vector<std::string>{"Pyxlet modified Address Book : Nora"});
  EXPECT_EQ(readFile(dir.file("QV.ADR")), named(selfNamed, "Nora"));
  // A finished entry gets a star as its address and keeps its names, so the records after it stay
  // at their offsets.
  EXPECT_EQ(readFile(dir.file("PYXLET.INT")),
            intHeaderBytes() + intLine("*", "Nora", "") + waiting + intLine("blank@x.org", "", "") + "part");
  platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
  EXPECT_FALSE(marker.isSet("PYXLET.INT"));
  // Unchanged since: the next start leaves both alone.
  const SyncRun again = runSync(dir);
  EXPECT_FALSE(again.result.noted);
  EXPECT_EQ(readFile(dir.file("QV.ADR")), named(selfNamed, "Nora"));
}

TEST(InternetBookSync, OnlyFreeEntriesOfTheSameAddressAreNamed) {
  ScratchDir dir;
  const std::string named1 = adrRecord("Someone Else", "ann@x.org", 1);
  const std::string free1 = adrRecord(kNoName, "ann@x.org", 2);
  const std::string free2 = adrRecord(kNoName, "ann@x.org", 3);
  writeFile(dir.file("QV.ADR"), named1 + free1 + free2);
  writeFile(dir.file("PYXLET.INT"), intHeaderBytes() + intLine("ann@x.org", "Ann", "Lee"));
  // The entry is used up by the first free record. Someone Else has the same address but already a
  // name, which must not be overwritten.
  EXPECT_TRUE(runSync(dir).result.deleted);
  EXPECT_EQ(readFile(dir.file("QV.ADR")), named1 + named(free1, "Ann Lee") + free2);  // the first only
}

TEST(InternetBookSync, LongNamesAreCutToTheField) {
  ScratchDir dir;
  const std::string unnamed = adrRecord(kNoName, "x@y.z", 1);
  writeFile(dir.file("QV.ADR"), unnamed);
  // Joined, the name would have 30 + 1 + 30 = 61 characters. The field holds 50, which leaves all
  // the F's, the blank and 19 L's.
  writeFile(dir.file("PYXLET.INT"), intHeaderBytes() + intLine("x@y.z", std::string(30, 'F'), std::string(30, 'L')));
  runSync(dir);
  EXPECT_EQ(readFile(dir.file("QV.ADR")), named(unnamed, std::string(30, 'F') + " " + std::string(19, 'L')));
}

TEST(InternetBookSync, NothingWithoutBothFilesOrWithTheMarkerClear) {
  {
    ScratchDir dir;
    writeFile(dir.file("PYXLET.INT"), intHeaderBytes() + intLine("x@y.z", "X", "Y"));
    EXPECT_FALSE(runSync(dir).result.noted);
    EXPECT_EQ(platform::fileExists(dir.file("QV.ADR")), platform::EntryKind::None);
  }
  {
    ScratchDir dir;
    const std::string book = adrRecord(kNoName, "x@y.z", 1);
    writeFile(dir.file("QV.ADR"), book);
    const std::string ints = intHeaderBytes() + intLine("x@y.z", "X", "Y");
    writeFile(dir.file("PYXLET.INT"), ints);
    platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
    // Clearing the marker for PYXLET.INT is enough to stop the sync, although the entry could
    // still be used.
    ASSERT_TRUE(marker.clear("PYXLET.INT"));
    EXPECT_FALSE(runSync(dir).result.noted);
    EXPECT_EQ(readFile(dir.file("QV.ADR")), book);
    EXPECT_EQ(readFile(dir.file("PYXLET.INT")), ints);
  }
}

TEST(InternetBookSync, DamagedFilesNeverHurtTheBook) {
  // The third text makes exactly one whole record, 14 + 141 = 155 bytes, where the 14 include the
  // literal's own closing NUL. The second and fourth end in less than a record.
  const std::vector<std::string> damaged = {
      std::string(155 * 3, '\0'),
      intHeaderBytes() + std::string(100, '|'),
      intHeaderBytes() + std::string("x@y.z\0\0|\0Name", 14) + std::string(141, '\0'),
      std::string(10, '|'),
  };
  for (const std::string& ints : damaged) {
    ScratchDir dir;
    const std::string book = adrRecord("Known Name", "x@y.z", 1) + "tail";
    writeFile(dir.file("QV.ADR"), book);
    writeFile(dir.file("PYXLET.INT"), ints);
    const SyncRun s = runSync(dir);
    EXPECT_EQ(s.result.error, 0);
    EXPECT_FALSE(s.result.bookChanged);
    EXPECT_EQ(readFile(dir.file("QV.ADR")), book);
  }
}

TEST(InternetBookSync, AFailedWriteIsReportedAndTheNextSyncFinishes) {
  const std::string ann = adrRecord(kNoName, "ann@x.org", 1);
  const std::string bob = adrRecord(kNoName, "bob@x.org", 2);
  const std::string ints =
      intHeaderBytes() + intLine("ann@x.org", "Ann", "Lee") + intLine("bob@x.org", "Bob", "Ray");
  const std::string done = named(ann, "Ann Lee") + named(bob, "Bob Ray");
  // Four writes: each entry's QV.ADR record, then the entry itself.
  for (int failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE("failing write " + std::to_string(failAt));
    ScratchDir dir;
    writeFile(dir.file("QV.ADR"), ann + bob);
    writeFile(dir.file("PYXLET.INT"), ints);
    platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
    platform::test::FaultyOps faulty(failAt, ENOSPC);
    const SyncResult failed = syncInternetBook("PYXLET.INT", "QV.ADR", marker, {}, faulty.ops());
    EXPECT_EQ(failed.error, ENOSPC);
    EXPECT_FALSE(failed.deleted);
    const std::string book = readFile(dir.file("QV.ADR"));
    // This has to be an assertion, because substr(768) below throws when the book is shorter than
    // that.
    ASSERT_EQ(book.size(), 2 * 768u);
    EXPECT_TRUE(book.substr(0, 768) == ann || book.substr(0, 768) == named(ann, "Ann Lee"));
    EXPECT_TRUE(book.substr(768) == bob || book.substr(768) == named(bob, "Bob Ray"));
    EXPECT_EQ(readFile(dir.file("PYXLET.INT")).size(), ints.size());
    // If the marker were cleared here, the next run would skip the sync and the missing names
    // would never arrive.
    EXPECT_TRUE(marker.isSet("PYXLET.INT"));  // not stamped after a failure

    const SyncRun next = runSync(dir);
    EXPECT_EQ(next.result.error, 0);
    // After a failure at write 2, Ann is already named in the book and no free record is left for
    // her unmarked entry. The file can go only if such an entry counts as finished too, rather
    // than as one still waiting.
    EXPECT_TRUE(next.result.deleted);
    EXPECT_EQ(readFile(dir.file("QV.ADR")), done);
  }
}

}  // namespace
}  // namespace pyxlet
