#include "platform/change_marker.hpp"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>

#include "platform/atomic_file.hpp"
#include "platform/content_hash.hpp"

#include "platform/files.hpp"
#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

class Marker : public test::TempDirTest {};

TEST_F(Marker, Scenarios) {
  const std::time_t stamped = 1600000000;
  struct Row {
    const char* name;
    bool stamp;
    std::function<void()> change;
    bool expectSet;
  };
  const Row rows[] = {
      {"never stamped", false, [] {}, true},
      {"untouched", true, [] {}, false},
      {"appended", true, [] { writeFile("Tracked.INI", "abc\r\nmore\r\n"); }, true},
      {"same size, other content, same time",
       true,
       [&] {
         writeFile("Tracked.INI", "abd\r\n");
         ASSERT_TRUE(setFileTime("tracked.ini", stamped));
       },
       true},
      {"replaced by rename",
       true,
       [&] {
         writeFile("other", "xyz\r\n");
         ASSERT_TRUE(setFileTime("other", stamped));
         ASSERT_EQ(std::rename("other", "Tracked.INI"), 0);
       },
       true},
      {"saved unchanged (only the time differs)",
       true,
       [] {
         writeFile("Tracked.INI", "abc\r\n");
         ASSERT_TRUE(setFileTime("tracked.ini", stamped + 3600));
       },
       false},
      {"deleted", true, [] { ::unlink("Tracked.INI"); }, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ::unlink("STATE.DAT");
    writeFile("Tracked.INI", "abc\r\n");
    ASSERT_TRUE(setFileTime("Tracked.INI", stamped));
    ChangeMarker marker(abs("STATE.DAT"));
    if (r.stamp) {
      ASSERT_TRUE(marker.clear("TRACKED.INI"));
      EXPECT_FALSE(marker.isSet("tracked.ini"));
    }
    r.change();
    EXPECT_EQ(marker.isSet("TRACKED.ini"), r.expectSet);
    // A second marker on the same state file sees the same.
    EXPECT_EQ(ChangeMarker(abs("state.dat")).isSet("Tracked.INI"), r.expectSet);
  }
}

TEST_F(Marker, StateFileRecordsAndSeveralFiles) {
  writeFile("a.txt", "one");
  writeFile("Sub Dir/b.txt", "two");
  ChangeMarker marker("State.Dat");
  EXPECT_TRUE(marker.clear("A.TXT"));
  EXPECT_TRUE(marker.clear("sub dir/B.TXT"));
  EXPECT_FALSE(marker.clear("missing.txt"));
  EXPECT_FALSE(marker.isSet("a.txt"));
  EXPECT_FALSE(marker.isSet("Sub Dir/b.txt"));
  EXPECT_TRUE(marker.isSet("missing.txt"));

  writeFile("a.txt", "ONE");
  EXPECT_TRUE(marker.isSet("a.txt"));
  EXPECT_FALSE(marker.isSet("Sub Dir/b.txt"));
  EXPECT_TRUE(marker.clear("a.txt"));  // re-stamping replaces the record
  EXPECT_FALSE(marker.isSet("a.txt"));

  char real[PATH_MAX];
  ASSERT_TRUE(::realpath(".", real));
  std::string state = readFile("State.Dat");
  EXPECT_NE(state.find(std::string(real) + "/a.txt\t3\t"), std::string::npos) << state;
  EXPECT_NE(state.find(std::string(real) + "/Sub Dir/b.txt\t3\t"), std::string::npos) << state;
  EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 2);
  EXPECT_EQ(entries(), (std::vector<std::string>{"State.Dat", "Sub Dir", "a.txt"}));

  // A damaged state file only makes files read as changed.
  size_t a = state.find(std::string(real) + "/a.txt\t");
  std::string aRecord = state.substr(a, state.find('\n', a) + 1 - a);
  writeFile("State.Dat", "garbage\nmore\tgarbage\n\t\t\t\nx\t1\t2\tnothex\n" + aRecord);
  EXPECT_TRUE(marker.isSet("Sub Dir/b.txt"));
  EXPECT_FALSE(marker.isSet("a.txt"));
}

uint64_t hashOf(std::string_view bytes) {
  ContentHasher h;
  h.add(bytes);
  return h.value();
}

std::string patterned(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return s;
}

TEST(ContentHash, OneByteChangeAnywhereIsSeen) {
  // Lengths around the 32-byte stripes and the 8-byte words of the last one.
  for (size_t size : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 63u, 64u, 100u, 1000u}) {
    const std::string base = patterned(size);
    const uint64_t before = hashOf(base);
    for (size_t at = 0; at < size; ++at) {
      for (int flip : {0x01, 0x80, 0xff}) {
        std::string changed = base;
        changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ flip);
        ASSERT_NE(hashOf(changed), before) << "size " << size << ", byte " << at << ", xor " << flip;
      }
    }
  }
}

TEST_F(Marker, FileHashCrossesReadBlocksAndSeesEveryChangeThere) {
  // The file is read in 1 MiB blocks: the value must not depend on them, and
  // a change just before, at and after a block's end must show.
  const std::string base = patterned((size_t{1} << 20) * 2 + 45);
  writeFile("big", base);
  const uint64_t whole = hashOf(base);
  EXPECT_EQ(contentHash("BIG").value_or(0), whole);
  ContentHasher pieces;
  for (size_t at = 0; at < base.size(); at += 4093) pieces.add(std::string_view(base).substr(at, 4093));
  EXPECT_EQ(pieces.value(), whole);
  for (size_t at : {size_t{0}, (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1, base.size() - 1}) {
    std::string changed = base;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    writeFile("big", changed);
    EXPECT_NE(contentHash("big").value_or(whole), whole) << "byte " << at;
  }
  EXPECT_FALSE(contentHash("missing"));
}

TEST(ContentHash, LengthAndOrderCount) {
  // Runs of NULs of every length up to 100 differ from each other, and so do
  // contents that only swap two words or two stripes.
  std::set<uint64_t> seen;
  for (size_t n = 0; n <= 100; ++n) EXPECT_TRUE(seen.insert(hashOf(std::string(n, '\0'))).second) << n;
  const std::string a(8, 'a'), b(8, 'b'), s1(32, 'x'), s2(32, 'y');
  EXPECT_NE(hashOf(a + b), hashOf(b + a));
  EXPECT_NE(hashOf(s1 + s2), hashOf(s2 + s1));
  EXPECT_NE(hashOf(a + b + a + b), hashOf(b + a + b + a));
}

TEST_F(Marker, RecordOfTheEarlierHashReadsAsChanged) {
  // A state file written with the byte-wise hash of before, size and time
  // right: the file is processed once more, then stamped with the new hash.
  writeFile("t.ini", "abc\r\n");
  ASSERT_TRUE(setFileTime("t.ini", 1600000000));
  uint64_t fnv = 0xcbf29ce484222325ull;
  for (unsigned char c : std::string("abc\r\n")) fnv = (fnv ^ c) * 0x100000001b3ull;
  char real[PATH_MAX];
  ASSERT_TRUE(::realpath(".", real));
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv));
  writeFile("STATE.DAT", std::string(real) + "/t.ini\t5\t1600000000\t" + hex + "\n");
  ChangeMarker marker(abs("STATE.DAT"));
  EXPECT_TRUE(marker.isSet("t.ini"));
  ASSERT_TRUE(marker.clear("t.ini"));
  EXPECT_FALSE(marker.isSet("t.ini"));
  const std::string state = readFile("STATE.DAT");
  EXPECT_NE(state.find("\t1600000000\tw:"), std::string::npos) << state;
  EXPECT_EQ(state.find(hex), std::string::npos) << state;
}

// Stamping with the hash taken while the file was written records what
// hashing the file gives, byte for byte the same record as reading it again;
// a file that changed size since it was hashed is read after all.
TEST_F(Marker, ClearWithTheWrittenHash) {
  std::string content;
  for (int i = 0; content.size() < 150000; ++i) content += "record " + std::to_string(i * 7919) + "\r\n";
  AtomicWriter w("Book.Adr");
  w.hashContent();
  ASSERT_TRUE(w.write(content.substr(0, 1000)));
  ASSERT_TRUE(w.write(content.substr(1000)));
  ASSERT_TRUE(w.commit());
  ASSERT_TRUE(setFileTime("Book.Adr", 1600000000));

  ChangeMarker reread(abs("REREAD.DAT"));
  ASSERT_TRUE(reread.clear("BOOK.ADR"));
  ChangeMarker written(abs("WRITTEN.DAT"));
  ASSERT_TRUE(written.clear("BOOK.ADR", *w.contentHasher()));
  EXPECT_FALSE(written.isSet("book.adr"));
  EXPECT_EQ(readFile("WRITTEN.DAT"), readFile("REREAD.DAT"));

  // Appended to after it was hashed: the record is that of the file as it is now.
  writeFile("Book.Adr", content + "more\r\n");
  ASSERT_TRUE(written.clear("BOOK.ADR", *w.contentHasher()));
  EXPECT_FALSE(written.isSet("book.adr"));
  EXPECT_EQ(readFile("WRITTEN.DAT").find(std::to_string(content.size()) + "\t"), std::string::npos);
}

}  // namespace
}  // namespace platform
