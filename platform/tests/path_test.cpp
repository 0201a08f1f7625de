/*
 * Covers the path functions in two groups. Those that work on text alone (separators, joining,
 * parent directory, wildcards) are checked from tables without touching the disk. The resolver and
 * the directory listing run in a temporary directory whose entries are spelled differently from
 * the names asked for. The last test compares the program's directory with /proc/self/exe and so
 * needs Linux.
 */
#include "platform/path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

using test::TempDirTest;

TEST(PathText, SeparatorsAndAbsolute) {
  // Each backslash turns into one slash and doubled separators are not merged.
  EXPECT_EQ(toPosixSeparators("A\\B/C\\\\D"), "A/B/C//D");
  EXPECT_TRUE(isAbsolute("/x"));
  EXPECT_TRUE(isAbsolute("\\x"));
  // A drive letter does not make a path absolute here; only a leading separator does.
  EXPECT_FALSE(isAbsolute("C:\\x"));
  EXPECT_FALSE(isAbsolute(""));
  EXPECT_EQ(joinPath("dir", "f"), "dir/f");
  EXPECT_EQ(joinPath("dir/", "f"), "dir/f");
  // A trailing backslash already counts as a separator, so nothing is added and it is not
  // converted.
  EXPECT_EQ(joinPath("dir\\", "f"), "dir\\f");
  EXPECT_EQ(joinPath("", "f"), "f");
  // The cut is at the last separator alone, so "x//f" keeps one slash and "a/b/" loses just its
  // final one. A root separator stays, and a name without any separator gives ".".
  const std::pair<const char*, const char*> parents[] = {
      {"dir/f", "dir"}, {"/a/b/f.txt", "/a/b"}, {"/f", "/"}, {"f", "."}, {"", "."},
      {"A\\B\\F.TAG", "A\\B"}, {"\\F", "\\"}, {"a/b/", "a/b"}, {"x//f", "x/"},
  };
  for (const auto& [path, dir] : parents) EXPECT_EQ(directoryOf(path), dir) << path;
}

TEST(Wildcard, Table) {
  struct Row {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Names without a dot follow DOS habits: "*.*" matches README, "PYXTEMP.*" matches pyxtemp, and
  // "*." matches only names that have no dot.
  const Row rows[] = {
      {"*.TAG", "x.tag", true},     {"*.TAG", "X.TAG", true},      {"*.TAG", "x.tags", false},
      {"*.*", "README", true},      {"*.*", "a.b", true},          {"*", "a.b", true},
      {"*.MSG", "1.msg", true},     {"?.MSG", "12.msg", false},    {"??.MSG", "12.MSG", true},
      {"PYX*.TMP", "pyxtemp.001", false}, {"PYX*.TMP", "pyxtop.tmp", true},
      {"PYXTEMP.*", "pyxtemp", true}, {"*.", "noext", true},      {"*.", "a.b", false},
      {"A*B*C", "aXXbYYc", true},   {"A*B*C", "aXXbYY", false},    {"", "", true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(wildcardMatch(r.pattern, r.name), r.match) << r.pattern << " vs " << r.name;
}

class Resolver : public TempDirTest {};

TEST_F(Resolver, CaseInsensitiveComponents) {
  writeFile("a/B/c.txt", "x");
  writeFile("Top.INI", "y");
  struct Row {
    const char* input;
    const char* expected;  // "" = nothing
  };
  // Doubled and trailing slashes disappear, while "." and ".." stay as written. The last row uses
  // a file as if it were a directory and finds nothing.
  const Row rows[] = {
      {"A/b/C.TXT", "a/B/c.txt"},     {"a\\b\\c.TXT", "a/B/c.txt"}, {"A//B/", "a/B"},
      {"top.ini", "Top.INI"},         {"./TOP.INI", "./Top.INI"},   {"a/../TOP.ini", "a/../Top.INI"},
      {"a/b/missing.txt", ""},        {"missing/c.txt", ""},        {"", ""},
      {"a/B/c.txt/x", ""},
  };
  for (const auto& r : rows) {
    auto got = resolveExisting(r.input);
    EXPECT_EQ(got.value_or(""), r.expected) << r.input;
  }
}

TEST_F(Resolver, ExactMatchWinsAndAbsolutePaths) {
  writeFile("name.txt", "lower");
  // Both spellings must exist side by side, so this test needs a case-sensitive file system.
  writeFile("NAME.TXT", "upper");
  EXPECT_EQ(resolveExisting("NAME.TXT").value_or(""), "NAME.TXT");
  EXPECT_EQ(resolveExisting("name.txt").value_or(""), "name.txt");
  // Neither spelled exactly: one of them, always the same one.
  EXPECT_EQ(resolveExisting("Name.txt").value_or(""), "NAME.TXT");
  EXPECT_EQ(resolveExisting(abs("Name.Txt")).value_or(""), abs("NAME.TXT"));
  // The root has no component to look up and resolves to itself.
  EXPECT_EQ(resolveExisting("/").value_or(""), "/");
}

TEST_F(Resolver, PrefersDirectoryForInnerComponents) {
  writeFile("data", "a file");
  writeFile("DATA/inner.txt", "in a directory");
  // The exact match "data" is a file and cannot lead further, so the directory DATA is taken for
  // an inner component. As the last component, below, the exact spelling wins.
  EXPECT_EQ(resolveExisting("data/INNER.TXT").value_or(""), "DATA/inner.txt");
  EXPECT_EQ(resolveExisting("data").value_or(""), "data");
}

TEST_F(Resolver, ForCreate) {
  writeFile("Dir/Sub/Old.TXT", "x");
  struct Row {
    const char* input;
    const char* expected;
  };
  const Row rows[] = {
      {"DIR/SUB/OLD.txt", "Dir/Sub/Old.TXT"},  // existing spelling kept
      {"dir\\sub\\New.Txt", "Dir/Sub/New.Txt"},  // written last component
      {"dir/NoSuch/File.X", "Dir/NoSuch/File.X"},  // resolved as far as it exists
      {"New.Txt", "New.Txt"},
  };
  // The result is compared directly, as missing parents are no failure: the unresolved rest is
  // returned as written, with slashes.
  for (const auto& r : rows) EXPECT_EQ(resolveForCreate(r.input), r.expected) << r.input;
  EXPECT_EQ(resolveForCreate(abs("DIR/new")), abs("Dir/new"));
}

TEST_F(Resolver, ListMatching) {
  writeFile("one.tag", "");
  writeFile("TWO.TAG", "");
  writeFile("three.txt", "");
  // Matches "*.tag" by its text, yet none of the lists below contains it: names with a leading dot
  // are left out.
  writeFile(".hidden.tag", "");
  writeFile("README", "");
  makeDir("sub.tag");
  makeDir("Area");
  // The order of a listing is not part of the checks, so results are sorted before comparing.
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted(listMatching(".", "*.TAG", EntryFilter::File)), (V{"TWO.TAG", "one.tag"}));
  // An empty directory name lists the current directory, and Any adds the directory sub.tag to the
  // two files.
  EXPECT_EQ(sorted(listMatching("", "*.tag", EntryFilter::Any)), (V{"TWO.TAG", "one.tag", "sub.tag"}));
  EXPECT_EQ(sorted(listMatching(".", "*.*", EntryFilter::Directory)), (V{"Area", "sub.tag"}));
  EXPECT_EQ(sorted(listMatching(dir_.string(), "*.*", EntryFilter::File)),
            (V{"README", "TWO.TAG", "one.tag", "three.txt"}));
  writeFile("Area/x.MSG", "");
  // The directory is found without regard to case, and the results are bare names without its
  // path.
  EXPECT_EQ(listMatching("AREA", "*.msg", EntryFilter::File), (V{"x.MSG"}));
  // A missing directory gives an empty list and no error, so a caller cannot tell it from one
  // without matches.
  EXPECT_TRUE(listMatching("nosuchdir", "*.*", EntryFilter::Any).empty());
}

TEST(ProgramDirectory, EndsWithSlashAndHoldsTheExecutable) {
  std::string d = programDirectory();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d.back(), '/');
  EXPECT_TRUE(isAbsolute(d));
  char exe[4096];
  // readlink adds no terminating zero; the byte held back here leaves room for the one set below.
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  // The directory, with its final slash, must be a prefix of the executable's full path.
  EXPECT_EQ(std::string(exe).substr(0, d.size()), d);
}

}  // namespace
}  // namespace platform
