#include "platform/directory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "test_support.hpp"

namespace platform {
namespace {

class Walk : public test::TempDirTest {
 protected:
  // Every kind of entry a listing meets: the types are what the links lead to.
  void SetUp() override {
    TempDirTest::SetUp();
    writeFile("plain.txt", "x");
    writeFile(".hidden", "x");
    writeFile("Folder/inner", "x");
    makeDir(".dotdir");
    ASSERT_EQ(::symlink("plain.txt", "to-file"), 0);
    ASSERT_EQ(::symlink("Folder", "to-dir"), 0);
    ASSERT_EQ(::symlink("nowhere", "broken"), 0);
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  }

  std::map<std::string, EntryKind> walk(const std::string& dir, DotNames dots, int& error) {
    std::map<std::string, EntryKind> seen;
    error = forEachEntry(dir, dots, [&](const DirEntry& e) {
      EXPECT_TRUE(seen.emplace(std::string(e.name()), e.type()).second) << "visited twice: " << e.name();
    });
    return seen;
  }
};

using Seen = std::map<std::string, EntryKind>;
constexpr auto F = EntryKind::File;
constexpr auto D = EntryKind::Directory;
constexpr auto O = EntryKind::Other;

TEST_F(Walk, NamesAndTypes) {
  const Seen listed = {{"plain.txt", F}, {"Folder", D}, {"to-file", F}, {"to-dir", D}, {"broken", O}, {"pipe", O}};
  Seen all = listed;
  all.insert({{".hidden", F}, {".dotdir", D}});
  struct Row {
    const char* name;
    std::string dir;
    DotNames dots;
    Seen expected;
  };
  const Row rows[] = {
      {"current, dot names left out", "", DotNames::LeftOut, listed},
      {"absolute, dot names left out", abs(""), DotNames::LeftOut, listed},
      {"dot names included (never . or ..)", ".", DotNames::Included, all},
      {"through a link to a directory", "to-dir", DotNames::Included, {{"inner", F}}},
  };
  for (const Row& r : rows) {
    int error = -1;
    EXPECT_EQ(walk(r.dir, r.dots, error), r.expected) << r.name;
    EXPECT_EQ(error, 0) << r.name;
  }
}

TEST_F(Walk, FailuresGiveTheErrno) {
  struct Row {
    const char* dir;
    int error;
  };
  const Row rows[] = {{"missing", ENOENT}, {"plain.txt", ENOTDIR}, {"broken", ENOENT}};
  for (const Row& r : rows) {
    int error = 0;
    EXPECT_TRUE(walk(r.dir, DotNames::Included, error).empty()) << r.dir;
    EXPECT_EQ(error, r.error) << r.dir;
  }
}

TEST_F(Walk, AnUnreadableDirectoryIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  makeDir("locked");
  writeFile("locked/inside", "x");
  ASSERT_EQ(::chmod("locked", 0), 0);
  int error = 0;
  EXPECT_TRUE(walk("locked", DotNames::LeftOut, error).empty());
  EXPECT_EQ(error, EACCES);
  ::chmod("locked", 0700);
}

}  // namespace
}  // namespace platform
