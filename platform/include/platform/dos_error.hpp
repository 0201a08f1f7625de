#pragma once
// The DOS/BASIC run-time error numbers that the programs report, mapped from errno.
namespace platform {

// ENOENT 53, ENOSPC 61, EROFS 70, EMFILE 67, EIO 57, ENOMEM 7, EACCES 75, ...
// Anything not in the table maps to 57 (device I/O error).
int dosErrorFromErrno(int err);

// The same table in the harvester's operating-system numbering (ENOENT 2,
// ENOTDIR 3, EMFILE 4, EACCES 5, EBADF 6, ENOMEM 8, ENOSPC 101 disk write error, ...).
int dosSystemErrorFromErrno(int err);

}  // namespace platform
