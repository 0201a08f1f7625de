/*
 * Tests the address book's field readers, its sort keys, the sort of a whole book on disk and the
 * rule for sorting automatically. The sort tests write a QV.ADR into a scratch directory, run
 * sortAddress through runSort and compare the bytes of the book and its backup with an expected
 * order of the original records. Other tests look at the change marker, at links and leftover
 * files, and at what remains when a file operation fails.
 */
#include "pyxlet/address/address_book.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "address_test_support.hpp"
#include "file_fault_support.hpp"
#include "platform/files.hpp"

namespace pyxlet {
namespace {

using address_testing::AdrEntry;
using address_testing::adrRecord;
using address_testing::adrRecords;
using address_testing::joined;
using platform::test::FaultyOps;
using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;

struct Sorted {
  SortResult result;
  std::vector<std::string> console;
};

// The book is passed by its bare name, so this relies on the scratch directory being the current
// one. The marker is a local object: a test that checks it afterwards uses its own ChangeMarker on
// the same path, and so sees what was stored in the file. A windowBytes of 0 keeps the default of
// SortOptions.
Sorted runSort(const ScratchDir& dir, bool onSurname, platform::FileOps ops = platform::FileOps::system(),
               size_t windowBytes = 0) {
  platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
  Sorted s;
  SortOptions options;
  options.onSurname = onSurname;
  options.marker = &marker;
  options.console = [&](std::string_view line) { s.console.emplace_back(line); };
  options.ops = ops;
  if (windowBytes > 0) options.windowBytes = windowBytes;
  s.result = sortAddress("QV.ADR", options);
  return s;
}

// Order holds record numbers from 1, hence the i - 1. It may be shorter than records, which is how
// a dropped duplicate is expressed.
std::string inOrder(const std::vector<std::string>& records, const std::vector<size_t>& order) {
  std::string all;
  for (size_t i : order) all += records[i - 1];
  return all;
}

TEST(AddressBookFields, NameAndAddressStopAtTheirFirstNul) {
  std::string r = adrRecord("Joe", "joe@example.org", 7);
  // The name starts at offset 1, after one leading byte, so "Joe" takes offsets 1 to 3, its NUL is
  // at 4 and the junk begins at 5.
  r.replace(5, 6, "trash!");  // after the NUL that ends "Joe"
  EXPECT_EQ(adrName(r), "Joe");
  EXPECT_EQ(adrInternet(r), "joe@example.org");
  EXPECT_FALSE(adrHasNoName(r));
  // "UUCP" counts as no name only when it is the entire name; "UUCPX" is an ordinary one.
  EXPECT_TRUE(adrHasNoName(adrRecord(std::string("UUCP\0", 5), "x@y.z", 1)));
  EXPECT_FALSE(adrHasNoName(adrRecord("UUCPX", "x@y.z", 1)));
  // A name that fills its field has no NUL: it stops at the field's end.
  EXPECT_EQ(adrName(adrRecord(std::string(50, 'N'), "", 2)), std::string(50, 'N'));
  // The literal is split because "A" is a hex digit and would otherwise become part of the \x03
  // escape.
  EXPECT_EQ(adrName(std::string_view("\x03" "Al", 3)), "Al");  // a short record
}

TEST(AddressBookKeys, KeyRules) {
  struct Row {
    const char* name;
    std::string recordName;
    bool onSurname;
    uint32_t number;
    std::string expected;
  } rows[] = {
      {"upper-cased", "Joe Bloggs", false, 1, "JOE BLOGGS00001"},
      {"trailing spaces removed", "Joe   ", false, 12, "JOE00012"},
      {"surname is after the last space", "Mary Ann Lee", true, 3, "LEE00003"},
      {"surname after trailing spaces are gone", "Ann Baker  ", true, 4, "BAKER00004"},
      {"no space: the whole name is the surname", "Cher", true, 99999, "CHER99999"},
      {"only ASCII letters change case", "\x82t\x82", false, 5, "\x82T\x82" "00005"},
      {"an empty name", "", false, 6, "00006"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each record is built with number 1 while the key must end in r.number: the digits come from
    // the argument, not from the record.
    EXPECT_EQ(adrSortKey(adrRecord(r.recordName, "", 1), r.onSurname, r.number), r.expected);
  }
  // The last argument is the width of the number: 7 becomes "000007" instead of the usual five
  // digits.
  EXPECT_EQ(adrSortKey(adrRecord("Al", "", 1), false, 7, 6), "AL000007");
}

// Every expected order follows from comparing the keys as unsigned bytes. With "AB" and "AB C" the
// keys are "AB00001" and "AB C00002"; at the third byte the space (0x20) is below "0" (0x30), so
// record 2 comes first. Ties keep their order because the zero-padded record number ends the key:
// "BOB00001" is before "BOB00003".
TEST(AddressBookSort, OrderTable) {
  struct Row {
    const char* name;
    std::vector<std::string> names;
    bool onSurname;
    std::vector<size_t> order;  // record numbers from 1
  } rows[] = {
      {"by name", {"Zed", "Alan", "Mike"}, false, {2, 3, 1}},
      {"case does not matter, ties keep their order", {"bob", "Alice", "BOB", "alan"}, false, {4, 2, 1, 3}},
      {"equal names keep their order", {"Same", "Other", "same", "SAME"}, false, {2, 1, 3, 4}},
      {"by surname", {"Joe Zulu", "Ann Baker", "Cher"}, true, {2, 3, 1}},
      {"by whole name when not on surname", {"Joe Zulu", "Ann Baker", "Cher"}, false, {2, 3, 1}},
      {"surname ties keep their order", {"Zoe Lee", "Al Lee", "Bo Ax"}, true, {3, 1, 2}},
      // The record number is part of the key: "AB"+"00001" is greater than
      // "AB0"+"00002" at the seventh byte.
      {"the number belongs to the key", {"AB", "AB0"}, false, {2, 1}},
      {"a space sorts before the number's digits", {"AB", "AB C"}, false, {2, 1}},
      {"bytes after the NUL do not count", {std::string("Bob\0Aaa", 7), "Bo"}, false, {2, 1}},
      {"high bytes sort after letters", {"\x90mile", "Zed"}, false, {2, 1}},
      {"an empty name sorts first", {"A", ""}, false, {2, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    std::vector<AdrEntry> entries;
    for (const std::string& n : r.names) entries.push_back({n, "x@example.org"});
    const std::vector<std::string> records = adrRecords(entries);
    writeFile(dir.file("QV.ADR"), joined(records));
    const Sorted s = runSort(dir, r.onSurname);
    EXPECT_EQ(s.result.status, SortStatus::Sorted);
    EXPECT_EQ(readFile(dir.file("QV.ADR")), inOrder(records, r.order));
    // The backup holds the book as it was before the sort, in its old order.
    EXPECT_EQ(readFile(dir.file("QV-ADR.BAK")), joined(records));
  }
}

TEST(AddressBookSort, ConsoleLinesAndMarker) {
  ScratchDir dir;
  writeFile(dir.file("QV.ADR"), joined(adrRecords({{"B", ""}, {"A", ""}, {"C", ""}})));
  platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
  // A book that was never stamped counts as changed, even though no marker file exists yet.
  EXPECT_TRUE(marker.isSet("QV.ADR"));
  const Sorted s = runSort(dir, false);
  EXPECT_EQ(s.console, (std::vector<std::string>{"Address Book contains 3 records.", "Pyxlet is sorting ...",
                                                 "Writing ...", "Done."}));
  EXPECT_FALSE(marker.isSet("QV.ADR"));
  EXPECT_EQ(s.result.records, 3u);
}

TEST(AddressBookSort, BookInOrderIsNotRewritten) {
  ScratchDir dir;
  // The keys are AL00001, AL00002 and BO00003, already ascending. "Al" and "al" are equal but for
  // the number, so a tie must not be taken for disorder.
  const std::string book = joined(adrRecords({{"Al", ""}, {"al", ""}, {"Bo", ""}}));
  writeFile(dir.file("QV.ADR"), book);
  struct stat before {};
  ASSERT_EQ(::stat(dir.file("QV.ADR").c_str(), &before), 0);
  platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
  const Sorted s = runSort(dir, false);
  EXPECT_EQ(s.result.status, SortStatus::InOrder);
  EXPECT_TRUE(s.console.empty());
  struct stat after {};
  ASSERT_EQ(::stat(dir.file("QV.ADR").c_str(), &after), 0);
  // A book replaced by way of a new file and a rename would have another inode, even with the same
  // bytes.
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a new one
  EXPECT_EQ(readFile(dir.file("QV.ADR")), book);
  EXPECT_EQ(platform::fileExists(dir.file("QV-ADR.BAK")), platform::EntryKind::None);
  // The marker is cleared although nothing was written; otherwise an automatic sort would look at
  // this book again each time.
  EXPECT_FALSE(marker.isSet("QV.ADR"));
}

TEST(AddressBookSort, FewerThanTwoRecordsIsNothingToDo) {
  // Only whole records count: the third book has one record and five stray bytes, so it is still
  // too small and must stay as it is, stray bytes included.
  for (const std::string& book : {std::string(), adrRecord("Zed", "", 1), adrRecord("Zed", "", 1) + "short"}) {
    ScratchDir dir;
    writeFile(dir.file("QV.ADR"), book);
    EXPECT_EQ(runSort(dir, false).result.status, SortStatus::TooSmall);
    EXPECT_EQ(readFile(dir.file("QV.ADR")), book);
    EXPECT_EQ(platform::fileExists(dir.file("QV-ADR.BAK")), platform::EntryKind::None);
  }
  // A book that does not exist gives the same status, and the sort must not create it.
  ScratchDir none;
  EXPECT_EQ(runSort(none, false).result.status, SortStatus::TooSmall);
  EXPECT_EQ(platform::fileExists(none.file("QV.ADR")), platform::EntryKind::None);
}

// The last record is dropped when its name contains "@" and equals its own address, and an earlier
// record has that address too. In the final row the address has 45 + 6 = 51 characters and the
// name 45 + 5 = 50, so they match only if the address is cut to the name field's 50. One record is
// left there, yet the status is InOrder and not TooSmall.
TEST(AddressBookSort, DuplicateLastRecord) {
  struct Row {
    const char* name;
    std::vector<AdrEntry> entries;
    bool dropped;
    std::vector<size_t> order;
    SortStatus status;
  } rows[] = {
      {"a duplicate of an earlier address is dropped before sorting",
       {{"Zed", "z@z.org"}, {"Ann", "ann@x.org"}, {"ann@x.org", "ann@x.org"}}, true, {2, 1}, SortStatus::Sorted},
      {"dropped from a book that is otherwise in order",
       {{"Ann", "ann@x.org"}, {"Zed", "z@z.org"}, {"ann@x.org", "ann@x.org"}}, true, {1, 2}, SortStatus::InOrder},
      {"without a duplicate it stays",
       {{"Zed", "z@z.org"}, {"ann@x.org", "ann@x.org"}}, false, {2, 1}, SortStatus::Sorted},
      {"a name without @ is not that kind of entry",
       {{"Zed", "ab"}, {"ab", "ab"}}, false, {2, 1}, SortStatus::Sorted},
      {"only the last record is checked",
       {{"ann@x.org", "ann@x.org"}, {"Ann", "ann@x.org"}, {"Bob", "b@b.org"}}, false, {2, 1, 3}, SortStatus::Sorted},
      {"the name is compared with the first 50 characters of the address",
       {{"Zed", std::string(45, 'a') + "@b.org"}, {std::string(45, 'a') + "@b.or", std::string(45, 'a') + "@b.org"}},
       true, {1}, SortStatus::InOrder},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    const std::vector<std::string> records = adrRecords(r.entries);
    writeFile(dir.file("QV.ADR"), joined(records));
    const Sorted s = runSort(dir, false);
    EXPECT_EQ(s.result.status, r.status);
    EXPECT_EQ(s.result.duplicateDropped, r.dropped);
    EXPECT_EQ(readFile(dir.file("QV.ADR")), inOrder(records, r.order));
    // A drop alone shortens the book without making a backup. When the book is sorted as well, the
    // backup still contains the dropped record.
    if (r.status == SortStatus::InOrder)
      EXPECT_EQ(platform::fileExists(dir.file("QV-ADR.BAK")), platform::EntryKind::None);
    else EXPECT_EQ(readFile(dir.file("QV-ADR.BAK")), joined(records));
  }
}

TEST(AddressBookSort, PartRecordAtTheEndIsKept) {
  ScratchDir dir;
  const std::vector<std::string> records = adrRecords({{"Bo", ""}, {"Al", ""}});
  // The tail begins with a NUL and ends in 0xFF bytes, so code that treated it as text would cut
  // or change it. Its 309 bytes are less than one record of 768.
  const std::string tail = std::string("\0\x01partial", 9) + std::string(300, '\xFF');
  writeFile(dir.file("QV.ADR"), joined(records) + tail);
  EXPECT_EQ(runSort(dir, false).result.status, SortStatus::Sorted);
  EXPECT_EQ(readFile(dir.file("QV.ADR")), records[1] + records[0] + tail);
  EXPECT_EQ(readFile(dir.file("QV-ADR.BAK")), joined(records) + tail);
}

TEST(AddressBookSort, OldBackupIsReplaced) {
  ScratchDir dir;
  writeFile(dir.file("qv-adr.bak"), "old backup");
  const std::vector<std::string> records = adrRecords({{"Bo", ""}, {"Al", ""}});
  writeFile(dir.file("QV.ADR"), joined(records));
  EXPECT_EQ(runSort(dir, false).result.status, SortStatus::Sorted);
  EXPECT_EQ(readFile(dir.file("qv-adr.bak")), joined(records));
  // The full listing also shows that no second backup in upper case and no temporary file is left.
  // It is sorted because a directory has no fixed order.
  std::vector<std::string> names = dir.entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PYXLET.CHG", "QV.ADR", "qv-adr.bak"}));  // its spelling kept
}

TEST(AddressBookSort, BookThatIsASymbolicLink) {
  ScratchDir dir;
  const std::vector<std::string> records = adrRecords({{"Bo", ""}, {"Al", ""}});
  std::filesystem::create_directory(dir.file("real"));
  writeFile(dir.file("real/BOOK.ADR"), joined(records));
  // The link's target is relative to the directory of the link. The new book has to land on
  // real/BOOK.ADR; a rename onto QV.ADR itself would replace the link with a plain file and leave
  // the real book unsorted.
  std::filesystem::create_symlink("real/BOOK.ADR", dir.file("QV.ADR"));
  EXPECT_EQ(runSort(dir, false).result.status, SortStatus::Sorted);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("QV.ADR")));
  EXPECT_EQ(readFile(dir.file("real/BOOK.ADR")), records[1] + records[0]);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("QV-ADR.BAK")));
  EXPECT_EQ(readFile(dir.file("QV-ADR.BAK")), joined(records));
}

TEST(AddressBookSort, LargeBookMatchesTheRule) {
  // Crosses the reader's blocks (4096 records) and, with a small window, the
  // writer's passes (uneven and even ones); names drawn from a small set so
  // that ties abound, some alike in more than the 16 bytes that the sort
  // looks at first. A part record at the end stays after the records.
  const char* names[] = {"Ann Lee",
                         "ann lee",
                         "Bo",
                         "Cy Ax",
                         "Al Lee",
                         "bo",
                         "Dee",
                         "Al  Lee",
                         "Maximilian Featherstonehaugh",
                         "maximilian featherstone",
                         "Maximilian Featherstonehaughs",
                         "Bartholomew X Featherstonehaugh"};
  constexpr size_t kNames = sizeof names / sizeof names[0];
  // The seed is fixed and the output of mt19937 is set by the standard, so each run sorts the same
  // book.
  std::mt19937 random(42);
  std::vector<AdrEntry> entries;
  for (int i = 0; i < 9000; ++i) entries.push_back({names[random() % kNames], "x@y.z"});
  const std::vector<std::string> records = adrRecords(entries);
  const std::string tail = "part of a record";
  struct Window {
    const char* name;
    size_t bytes;
  };
  // A size of 0 keeps the default window. The 5 extra bytes make a window that is not a whole
  // number of records, and 8999 leaves a single record over from the 9000.
  const Window windows[] = {{"one window", 0}, {"windows of 1000 records and a bit", 1000 * 768 + 5},
                            {"two windows", 4500 * 768}, {"one record less than the book", 8999 * 768}};
  for (const Window& w : windows) {
    for (bool onSurname : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (onSurname ? ", surname" : ", name"));
      ScratchDir dir;
      writeFile(dir.file("QV.ADR"), joined(records) + tail);
      // The rule, worked out here: upper-cased (surname) name + 5-digit number, byte order.
      std::vector<std::pair<std::string, size_t>> keys;
      for (size_t i = 0; i < entries.size(); ++i) {
        std::string n = entries[i].name;
        // Without a space the whole name is taken. Trailing spaces need no care here, since none
        // of the names has any.
        if (onSurname) n = n.substr(n.rfind(' ') == std::string::npos ? 0 : n.rfind(' ') + 1);
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        char number[24];
        std::snprintf(number, sizeof number, "%05zu", i + 1);
        keys.push_back({n + number, i + 1});
      }
      std::sort(keys.begin(), keys.end());
      std::vector<size_t> order;
      for (const auto& k : keys) order.push_back(k.second);
      EXPECT_EQ(runSort(dir, onSurname, platform::FileOps::system(), w.bytes).result.status, SortStatus::Sorted);
      // Compared inside EXPECT_TRUE because EXPECT_EQ would print both books, nearly 7 MB each, on
      // a mismatch.
      EXPECT_TRUE(readFile(dir.file("QV.ADR")) == inOrder(records, order) + tail);
      EXPECT_TRUE(readFile(dir.file("QV-ADR.BAK")) == joined(records) + tail);
      // Stamped with the hash of the bytes as written: the same as hashing the new book.
      EXPECT_FALSE(platform::ChangeMarker(dir.file("PYXLET.CHG")).isSet("QV.ADR"));
    }
  }
}

// A book sorted before, with new entries appended and one moved: most records
// keep their neighbours, which the writer reads as long runs, across its windows.
TEST(AddressBookSort, MostlySortedBookMatchesTheRule) {
  std::vector<AdrEntry> entries;
  // The names get even numbers, N00000 to N11998, so the odd ones appended below fall between them
  // or, for 11999, after them all.
  for (int i = 0; i < 6000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05d", i * 2);
    entries.push_back({name, ""});
  }
  std::swap(entries[10], entries[5990]);
  // 3001 appears twice to make a tie among the new entries, and 5 and 7 must travel from the end
  // of the book almost to its start.
  for (int i : {7, 11999, 3001, 5, 3001}) {
    char name[16];
    std::snprintf(name, sizeof name, "N%05d", i);
    entries.push_back({name, ""});
  }
  const std::vector<std::string> records = adrRecords(entries);
  std::vector<size_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i + 1;
  // Comparing names alone is enough: all have six characters, so the record number in the key
  // decides only between equal names, and a stable sort keeps those in record order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return entries[a - 1].name < entries[b - 1].name; });
  // The book has 6005 records, a multiple of neither 2500 nor 1001, so the last window is not
  // full.
  for (size_t window : {size_t{0}, size_t{2500 * 768}, size_t{1001 * 768}}) {
    SCOPED_TRACE("window of " + std::to_string(window) + " bytes");
    ScratchDir dir;
    writeFile(dir.file("QV.ADR"), joined(records));
    EXPECT_EQ(runSort(dir, false, platform::FileOps::system(), window).result.status, SortStatus::Sorted);
    EXPECT_TRUE(readFile(dir.file("QV.ADR")) == inOrder(records, order));
    EXPECT_FALSE(platform::ChangeMarker(dir.file("PYXLET.CHG")).isSet("QV.ADR"));
  }
}

TEST(AddressBookSort, FailureAtEveryWriteLeavesTheBook) {
  const std::vector<std::string> records = adrRecords({{"Zed", ""}, {"Al", ""}, {"Mo", ""}});
  const std::string book = joined(records);
  int calls = 0;
  {
    ScratchDir dir;
    writeFile(dir.file("QV.ADR"), book);
    // A run without a fault counts the file operations, so the loop below can fail each of them in
    // turn and still covers them all if the sort gains or loses a step.
    FaultyOps counting;
    ASSERT_EQ(runSort(dir, false, counting.ops()).result.status, SortStatus::Sorted);
    calls = counting.calls();
  }
  ASSERT_GT(calls, 1);
  for (int failAt = 1; failAt <= calls; ++failAt) {
    for (bool oldBackup : {false, true}) {
      SCOPED_TRACE("failing call " + std::to_string(failAt) + (oldBackup ? " with an old backup" : ""));
      ScratchDir dir;
      writeFile(dir.file("QV.ADR"), book);
      if (oldBackup) writeFile(dir.file("QV-ADR.BAK"), "old");
      FaultyOps faulty(failAt, ENOSPC);
      const Sorted s = runSort(dir, false, faulty.ops());
      const std::string now = readFile(dir.file("QV.ADR"));
      // The last call is the directory's fsync after the rename, which is not
      // reported: the sorted book is in place by then.
      if (s.result.status == SortStatus::Sorted) {
        EXPECT_EQ(failAt, calls);
        EXPECT_EQ(now, inOrder(records, {2, 3, 1}));
        continue;
      }
      EXPECT_EQ(s.result.status, SortStatus::Failed);
      EXPECT_EQ(s.result.error, ENOSPC);
      EXPECT_EQ(now, book);
      const std::string backup = readFile(dir.file("QV-ADR.BAK"));
      // The backup may be the old one (or none, read as empty) or a complete copy of the book,
      // depending on how far the run got, but never a part of one. Only its size is printed on
      // failure.
      EXPECT_TRUE(backup == book || backup == (oldBackup ? "old" : "")) << backup.size();
      platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
      EXPECT_TRUE(marker.isSet("QV.ADR"));
      // No temporary file may remain, and no marker file either: a failed sort must not stamp the
      // book.
      for (const std::string& e : dir.entries())
        EXPECT_TRUE(e == "QV.ADR" || e == "QV-ADR.BAK") << "left behind: " << e;
    }
  }
}

TEST(AddressBookSort, AutomaticSortRule) {
  ScratchDir dir;
  writeFile(dir.file("QV.ADR"), joined(adrRecords({{"A", ""}, {"B", ""}})));
  platform::ChangeMarker marker(dir.file("PYXLET.CHG"));
  // With the first argument false the answer is no, whatever the second says. With it true, a true
  // second argument asks for a sort every time, and a false one leaves the decision to the marker.
  EXPECT_FALSE(autoSortWanted(false, true, marker, "QV.ADR"));
  EXPECT_TRUE(autoSortWanted(true, false, marker, "QV.ADR"));  // never stamped: changed
  ASSERT_TRUE(marker.clear("QV.ADR"));
  EXPECT_FALSE(autoSortWanted(true, false, marker, "QV.ADR"));
  EXPECT_TRUE(autoSortWanted(true, true, marker, "QV.ADR"));
  // The new book has the same two records swapped and so the same size; a marker that compared
  // sizes alone would miss the change.
  writeFile(dir.file("QV.ADR"), joined(adrRecords({{"B", ""}, {"A", ""}})));  // the reader added one
  EXPECT_TRUE(autoSortWanted(true, false, marker, "QV.ADR"));
}

}  // namespace
}  // namespace pyxlet
