/*
 * Checks the directory walk against a real temporary directory holding files, directories, links
 * and a pipe. The fixture builds these entries, and its helper gathers what a walk visits into a
 * map from name to kind, handing back the walk's error separately. Failures that are hard to
 * provoke on disk are injected by replacing one call in the table the walk uses.
 */
#include "platform/directory.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <set>

#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

class Walk : public test::TempDirTest {
 protected:
  // Every kind of entry a listing meets: the types are what the links lead to.
  void SetUp() override {
    // Must come first: it enters the temporary directory, and the names below are relative to it.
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

  std::map<std::string, EntryKind> walk(const std::string& dir, DotNames dots, int& error,
                                        const DirectoryOps& ops = DirectoryOps::system()) {
    std::map<std::string, EntryKind> seen;
    error = forEachEntry(dir, dots, [&](const DirEntry& e) {
      // A map would hide a repeated name, so the result of the insertion is checked.
      EXPECT_TRUE(seen.emplace(std::string(e.name()), e.type()).second) << "visited twice: " << e.name();
    }, ops);
    return seen;
  }
};

using Seen = std::map<std::string, EntryKind>;
constexpr auto F = EntryKind::File;
constexpr auto D = EntryKind::Directory;
constexpr auto O = EntryKind::Other;

TEST_F(Walk, NamesAndTypes) {
  // Links count as what they lead to, so the broken one is Other, as is the pipe.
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
    // Starts at a value that is not success, so the walk has to set 0 itself.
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

// A directory that refuses to be opened (no read permission, which root
// never meets, so the refusal comes through the walk's calls): its errno is
// the result and nothing is visited.
TEST_F(Walk, AnUnreadableDirectoryIsReported) {
  makeDir("locked");
  writeFile("locked/inside", "x");
  DirectoryOps ops = DirectoryOps::system();
  // The capture copies the real call before the assignment replaces it; naming ops.open inside the
  // lambda would make it call itself.
  ops.open = [real = ops.open](const char* path) -> DIR* {
    if (std::string_view(path) != "locked") return real(path);
    errno = EACCES;
    return nullptr;
  };
  int error = 0;
  EXPECT_TRUE(walk("locked", DotNames::LeftOut, error, ops).empty());
  EXPECT_EQ(error, EACCES);
}

// A read that fails midway ends the walk with its errno; the entries read
// before it have been visited, each once.
TEST_F(Walk, AReadFailureEndsTheWalkWithItsErrno) {
  auto reads = std::make_shared<int>(0);
  auto returned = std::make_shared<std::set<std::string>>();
  DirectoryOps ops = DirectoryOps::system();
  ops.read = [real = ops.read, reads, returned](DIR* d) -> dirent* {
    // The fixture makes eight entries, which with . and .. gives ten reads that return one, so the
    // fifth falls midway.
    if (++*reads == 5) {
      errno = EIO;
      return nullptr;
    }
    dirent* e = real(d);
    // Null marks the end of the directory as well as a failure, so there may be no name to record.
    if (e) returned->insert(e->d_name);
    return e;
  };
  int error = 0;
  const Seen seen = walk("", DotNames::Included, error, ops);
  EXPECT_EQ(error, EIO);
  // The system call returns these two but the walk never visits them, so they leave the set before
  // the comparison.
  returned->erase(".");
  returned->erase("..");
  std::set<std::string> visited;
  for (const auto& [name, type] : seen) visited.insert(name);
  EXPECT_EQ(visited, *returned);
  // Still five: the walk did not read again after the failure.
  EXPECT_EQ(*reads, 5);
}

}  // namespace
}  // namespace platform
