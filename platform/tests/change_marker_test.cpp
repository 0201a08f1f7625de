#include "platform/change_marker.hpp"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/files.hpp"
#include "test_support.hpp"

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
         setFileTime("tracked.ini", stamped);
       },
       true},
      {"replaced by rename",
       true,
       [&] {
         writeFile("other", "xyz\r\n");
         setFileTime("other", stamped);
         ASSERT_EQ(std::rename("other", "Tracked.INI"), 0);
       },
       true},
      {"saved unchanged (only the time differs)",
       true,
       [] {
         writeFile("Tracked.INI", "abc\r\n");
         setFileTime("tracked.ini", stamped + 3600);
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

TEST_F(Marker, ContentHashIsFnv1a64) {
  struct Row {
    std::string content;
    uint64_t hash;
  };
  const Row rows[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull},
  };
  for (const auto& r : rows) {
    writeFile("h", r.content);
    EXPECT_EQ(contentHash("H").value_or(0), r.hash) << r.content;
  }
  std::string big(300000, '\0');
  uint64_t expected = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < big.size(); ++i) {
    big[i] = static_cast<char>(i * 7);
    expected = (expected ^ static_cast<unsigned char>(big[i])) * 0x100000001b3ull;
  }
  writeFile("big", big);
  EXPECT_EQ(contentHash("big").value_or(0), expected);
  EXPECT_FALSE(contentHash("missing"));
}

}  // namespace
}  // namespace platform
