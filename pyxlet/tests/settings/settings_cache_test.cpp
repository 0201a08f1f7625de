// PYXLET.SYS: the normalised lines, the exact bytes of a rebuild, when it is
// rebuilt and when not, and what a failed rebuild leaves.
#include "pyxlet/settings/settings_cache.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "settings_test_support.hpp"

namespace pyxlet {
namespace {

using settings_testing::readFile;
using settings_testing::SettingsDirs;
using settings_testing::writeFile;

// For Skip and End rows the out field is a filler: the test compares the text only when the kind
// is Keep.
struct LineRow {
  std::string in;
  CacheLine kind;
  std::string out;  // with Keep
};

// The remark goes before the trailing blanks are trimmed, or "ED.EXE      % my editor" would keep
// its six blanks. Spaces inside a key are dropped, but only up to the first "=": "Your Name = Fred
// Bloggs" gives "YourName=Fred Bloggs" and "A = B = C" gives "A=B = C". A line without "=" keeps
// its inner blanks. The end line counts in capitals only, so "[end]" is kept as ordinary text.
TEST(CacheLineTest, NormalisedLines) {
  const std::vector<LineRow> rows = {
      {"Editor = C:\\ED\\ED.EXE      % my editor", CacheLine::Keep, "Editor=C:\\ED\\ED.EXE"},
      {"   Your Name = Fred Bloggs   ", CacheLine::Keep, "YourName=Fred Bloggs"},
      {"% only a remark", CacheLine::Skip, ""},
      {"    % an indented remark", CacheLine::Skip, ""},
      {"text % and a remark", CacheLine::Keep, "text"},
      {"", CacheLine::Skip, ""},
      {"      ", CacheLine::Skip, ""},
      {"[END]", CacheLine::End, ""},
      {"  [END] and more", CacheLine::End, ""},
      {"[end]", CacheLine::Keep, "[end]"},
      {"[End]", CacheLine::Keep, "[End]"},
      {"\tKey = \tvalue", CacheLine::Keep, "\tKey=\tvalue"},  // tabs stay for the reader
      {"no equals sign  here", CacheLine::Keep, "no equals sign  here"},
      {"A = B = C", CacheLine::Keep, "A=B = C"},
      {"Key =", CacheLine::Keep, "Key="},
  };
  for (const LineRow& row : rows) {
    std::string out;
    CacheLine kind = normaliseCacheLine(row.in, out);
    EXPECT_EQ(kind, row.kind) << row.in;
    if (kind == CacheLine::Keep) {
      EXPECT_EQ(out, row.out) << row.in;
    }
  }
}

// Only the extension is replaced, by ".SYS" in capitals whatever the case of the original; the
// folder and the stem stay as they were given.
TEST(CacheLineTest, SettingsFileNameToCacheName) {
  EXPECT_EQ(cacheFileName("/opt/pyx/PYXLET.INI"), "/opt/pyx/PYXLET.SYS");
  EXPECT_EQ(cacheFileName("pyxlet.ini"), "pyxlet.SYS");
}

// The tests call refresh() several times on one folder and one marker, so what a call leaves on
// disk decides what the next one does.
class CacheTest : public ::testing::Test {
 protected:
  std::string ini() const { return dirs.prog() + "PYXLET.INI"; }
  std::string sys() const { return dirs.prog() + "PYXLET.SYS"; }

  // Notices pile up over the calls of a test; clear them first when only the next call's notices
  // matter.
  CacheResult refresh(platform::FileOps ops = platform::FileOps::system()) {
    return refreshCache(ini(), marker, [this](std::string_view text) { notices.emplace_back(text); }, ops);
  }
  // Lists what an unfinished rebuild would leave beside the cache; the tests of failing rebuilds
  // expect it to be empty.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dirs.prog()))
      if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
    return out;
  }

  SettingsDirs dirs;
  // Must stay below dirs, because members are initialised in the order of declaration and the
  // marker's path is built from dirs.prog().
  platform::ChangeMarker marker{dirs.prog() + "STATE.CHG"};
  std::vector<std::string> notices;
};

// The last line follows the end line and must not reach the cache; the text after "[END]" on its
// own line is dropped as well.
const std::string kIni =
    "% PYXLET.INI sample\r\n"
    "\r\n"
    "[MAIN]\r\n"
    "   Your Name = Fred Bloggs   % me\r\n"
    "Editor = C:\\ED\\ED.EXE      % my editor\r\n"
    "\tTabbed = x\r\n"
    "RightMargin=  65\r\n"
    "[DOGS]\r\n"
    "TagFile = c:\\tags\\my tags.tag\r\n"
    "   %only a remark\r\n"
    "[END] of settings\r\n"
    "YOURNAME=Late\r\n";

// The first and last lines come from the rebuild itself, the others from kIni: "RightMargin=  65"
// becomes "RightMargin=65", the tab before Tabbed stays, and the blank and remark lines are gone.
const std::string kSys =
    "% Pyxlet System File. Please, do not modify this file.\r\n"
    "[MAIN]\r\n"
    "YourName=Fred Bloggs\r\n"
    "Editor=C:\\ED\\ED.EXE\r\n"
    "\tTabbed=x\r\n"
    "RightMargin=65\r\n"
    "[DOGS]\r\n"
    "TagFile=c:\\tags\\my tags.tag\r\n"
    "[END]\r\n"
    "% This file is maintained automatically by Pyxlet\r\n";

const std::string kRebuildNotice = "PYXLET.INI is new or modified.|Creating new Pyxlet System file...";

TEST_F(CacheTest, FirstRunBuildsTheCacheExactly) {
  writeFile(ini(), kIni);
  CacheResult r = refresh();
  EXPECT_EQ(r.status, CacheStatus::Rebuilt);
  EXPECT_TRUE(r.markerCleared);
  EXPECT_EQ(readFile(sys()), kSys);
  EXPECT_EQ(notices, std::vector<std::string>{kRebuildNotice});
  // A successful rebuild clears the marker; without that the next start would rebuild again.
  EXPECT_FALSE(marker.isSet(ini()));
}

TEST_F(CacheTest, CrOnlyAndLfLinesGiveTheSameCache) {
  std::string cr = kIni, lf = kIni;
  // Erasing one character breaks the pair just found, so the search moves on and the loop ends
  // when no pair is left. Here the LF goes and the CR stays; the next line does the reverse.
  for (size_t p; (p = cr.find("\r\n")) != std::string::npos;) cr.erase(p + 1, 1);
  for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
  for (const std::string& text : {cr, lf}) {
    writeFile(ini(), text);
    // Calls the rebuild directly, so the result doesn't depend on whether the marker or an
    // existing cache would have asked for one.
    EXPECT_EQ(rebuildCache(ini(), marker, {}).status, CacheStatus::Rebuilt);
    EXPECT_EQ(readFile(sys()), kSys);
  }
}

TEST_F(CacheTest, UnchangedSettingsKeepTheCache) {
  writeFile(ini(), kIni);
  refresh();
  notices.clear();
  writeFile(sys(), kSys + "% marked\r\n");  // a rebuild would lose this line
  writeFile(ini(), kIni);                    // saved again with the same bytes
  // Fresh although the file was written again: the marker goes by the bytes, and the extra line in
  // the cache isn't noticed either.
  EXPECT_EQ(refresh().status, CacheStatus::Fresh);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(readFile(sys()), kSys + "% marked\r\n");
}

TEST_F(CacheTest, AnEditRebuilds) {
  writeFile(ini(), kIni);
  refresh();
  writeFile(ini(), "[MAIN]\r\nYourName = Ann\r\n[END]\r\n");
  EXPECT_EQ(refresh().status, CacheStatus::Rebuilt);
  EXPECT_EQ(readFile(sys()),
            "% Pyxlet System File. Please, do not modify this file.\r\n[MAIN]\r\nYourName=Ann\r\n"
            "[END]\r\n% This file is maintained automatically by Pyxlet\r\n");
  EXPECT_FALSE(marker.isSet(ini()));
  // The rebuild must have recorded the edited bytes, or this second call would rebuild once more.
  EXPECT_EQ(refresh().status, CacheStatus::Fresh);
}

TEST_F(CacheTest, ADeletedCacheIsRebuiltWithTheMarkerClear) {
  writeFile(ini(), kIni);
  refresh();
  // With the marker clear, the missing cache file is the only reason left for a rebuild.
  ASSERT_FALSE(marker.isSet(ini()));
  std::filesystem::remove(sys());
  EXPECT_EQ(refresh().status, CacheStatus::Rebuilt);
  EXPECT_EQ(readFile(sys()), kSys);
  EXPECT_FALSE(marker.isSet(ini()));
}

TEST_F(CacheTest, NoEndLineDeletesTheCache) {
  for (const std::string& text : {std::string("[MAIN]\r\nYOURNAME=A\r\n"),
                                  std::string("[MAIN]\r\nYOURNAME=A\r\n[end]\r\n")}) {
    SCOPED_TRACE(text);
    // Both rounds start from a good cache, so the file that disappears below is one that really
    // existed.
    writeFile(ini(), kIni);
    refresh();
    ASSERT_TRUE(std::filesystem::exists(sys()));
    writeFile(ini(), text);
    EXPECT_EQ(refresh().status, CacheStatus::NoEndLine);
    EXPECT_FALSE(std::filesystem::exists(sys()));
    EXPECT_TRUE(marker.isSet(ini()));  // so the next start tries again
    // A failed attempt must not be taken for a finished one: the unchanged file gives the same
    // failure again, not Fresh.
    EXPECT_EQ(refresh().status, CacheStatus::NoEndLine);
    EXPECT_TRUE(tempFiles().empty());
  }
}

TEST_F(CacheTest, AFailedWriteKeepsTheOldCacheAndTheMarker) {
  writeFile(ini(), kIni);
  refresh();
  writeFile(ini(), kIni + "more\r\n");
  // The number picks the call that fails: 1 the write, 2 the fsync, 3 the rename. Nothing reaches
  // 4, so the last round succeeds. The edit is made once, before the loop; the rounds after it run
  // only because a failure leaves the marker set.
  for (int failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE(failAt);
    // One counter serves the three operations, so the numbering holds only while the cache is
    // written with a single write call.
    int calls = 0;
    platform::FileOps ops = platform::FileOps::system();
    // The system functions are copied out before they are replaced, since a replacement that
    // called through ops would call itself.
    auto write = ops.write;
    auto fsync = ops.fsync;
    auto rename = ops.rename;
    // The one write, then fsync, then rename: fail each in turn.
    ops.write = [&](int fd, const void* d, size_t n) -> long {
      // The comma sets errno first and then returns -1, the way a failing system call reports.
      if (++calls == failAt) return errno = ENOSPC, -1;
      return write(fd, d, n);
    };
    ops.fsync = [&](int fd) {
      if (++calls == failAt) return errno = EIO, -1;
      return fsync(fd);
    };
    ops.rename = [&](const char* a, const char* b) {
      if (++calls == failAt) return errno = EROFS, -1;
      return rename(a, b);
    };
    CacheResult r = refresh(ops);
    if (failAt > 3) {
      EXPECT_EQ(r.status, CacheStatus::Rebuilt);
      continue;
    }
    EXPECT_EQ(r.status, CacheStatus::Failed);
    EXPECT_EQ(r.error, failAt == 1 ? ENOSPC : failAt == 2 ? EIO : EROFS);
    // The new text goes to a temporary file and takes the cache's name only at the rename, so a
    // failure up to that point leaves the old cache readable.
    EXPECT_EQ(readFile(sys()), kSys);
    EXPECT_TRUE(marker.isSet(ini()));
    EXPECT_TRUE(tempFiles().empty());
  }
}

}  // namespace
}  // namespace pyxlet
