#pragma once
// The DOS/BASIC run-time error numbers that the programs report, mapped from errno.
#include <span>

namespace platform {

// ENOENT 53, ENOSPC 61, EROFS 70, EMFILE 67, EIO 57, ENOMEM 7, EACCES 75, ...
// Anything not in the table maps to 57 (device I/O error).
int dosErrorFromErrno(int err);

// The same table in the harvester's operating-system numbering (ENOENT 2,
// ENOTDIR 3, EMFILE 4, EACCES 5, EBADF 6, ENOMEM 8, ENOSPC 101 disk write error, ...).
// Anything not in the table maps to 31 (general failure).
int dosSystemErrorFromErrno(int err);

// The two tables themselves, for tests and documentation.
struct ErrnoMapping {
  int err;
  int code;
};
std::span<const ErrnoMapping> dosErrorTable();
std::span<const ErrnoMapping> dosSystemErrorTable();
inline constexpr int kDosErrorDefault = 57;
inline constexpr int kDosSystemErrorDefault = 31;

}  // namespace platform
