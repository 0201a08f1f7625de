/*
 * Checks two translations of errno values into DOS error numbers, one in BASIC's numbering and one
 * in the operating system's. The first two tests convert sample values, and the third goes through
 * the tables themselves. The numberings must not be mixed: ENOENT is 53 in the first and 2 in the
 * second.
 */
#include "platform/dos_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace platform {
namespace {

TEST(DosError, BasicNumbers) {
  struct Row {
    int err;
    int code;
  };
  // Several errnos share a number, so there is no way back from it: 75 may be EACCES, EPERM,
  // EISDIR or EBUSY. Zero and EPROTO give 57, the same as EIO.
  const Row rows[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {ENOSPC, 61}, {EDQUOT, 61},       {EROFS, 70},  {EMFILE, 67},
      {ENFILE, 67}, {EIO, 57},     {ENOMEM, 7},  {EACCES, 75},       {EPERM, 75},  {EISDIR, 75},
      {EBUSY, 75},  {ENXIO, 68},   {ENODEV, 68}, {ENAMETOOLONG, 64}, {ETIMEDOUT, 24}, {0, 57},
      {EPROTO, 57},
  };
  for (const auto& r : rows) EXPECT_EQ(dosErrorFromErrno(r.err), r.code) << "errno " << r.err;
}

TEST(DosError, SystemNumbers) {
  struct Row {
    int err;
    int code;
  };
  const Row rows[] = {
      {ENOENT, 2},   {ENOTDIR, 3},  {EMFILE, 4},    {ENFILE, 4},   {EACCES, 5},  {EPERM, 5},
      {EBADF, 6},    {ENOMEM, 8},   {ENOEXEC, 11},  {EROFS, 19},   {EEXIST, 80}, {ENOSPC, 101},
      {EDQUOT, 101}, {EIO, 31},     {EPROTO, 31},
  };
  for (const auto& r : rows) EXPECT_EQ(dosSystemErrorFromErrno(r.err), r.code) << "errno " << r.err;
}

// Each errno once per table, and every number one that the programs have a
// text for (the error trap for the BASIC numbers, the fault report for the system ones).
TEST(DosError, TablesAreConsistent) {
  const std::set<int> basicTexts = {7, 14, 15, 24, 25, 27, 53, 57, 61, 62, 64, 67, 68, 69, 70, 71, 72, 75, 76};
  std::set<int> systemTexts;
  // The numbers with a text run from 0 to 90 with gaps, and from 100 to 106. A row that maps to 14
  // or 95 would fail here.
  for (int i = 0; i <= 90; ++i)
    if (i != 14 && i != 37 && !(i >= 39 && i <= 49) && !(i >= 73 && i <= 79) && i != 81) systemTexts.insert(i);
  for (int i = 100; i <= 106; ++i) systemTexts.insert(i);
  struct Table {
    const char* name;
    std::span<const ErrnoMapping> rows;
    // Only a reference is held, so the sets have to outlive the table; both are locals declared
    // before it.
    const std::set<int>& texts;
    int fallback;
  };
  const Table tables[] = {{"basic", dosErrorTable(), basicTexts, kDosErrorDefault},
                          {"system", dosSystemErrorTable(), systemTexts, kDosSystemErrorDefault}};
  for (const auto& t : tables) {
    std::set<int> seen;
    for (const auto& m : t.rows) {
      // With an errno listed twice, a search that stops at the first match would never reach the
      // second row.
      EXPECT_TRUE(seen.insert(m.err).second) << t.name << ": errno " << m.err << " twice";
      EXPECT_TRUE(t.texts.count(m.code)) << t.name << ": " << m.code << " has no text";
    }
    // The fallback is checked on its own because it need not appear in a row.
    EXPECT_TRUE(t.texts.count(t.fallback)) << t.name;
  }
}

}  // namespace
}  // namespace platform
