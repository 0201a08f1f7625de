#include "platform/dos_error.hpp"

#include <cerrno>

namespace platform {
namespace {

using Mapping = ErrnoMapping;

// errno -> BASIC run-time error number. Only numbers that the error trap has a
// text for, so every real failure is reported as a known kind.
constexpr Mapping kBasicErrors[] = {
    {ENOENT, 53},        // File not found
    {ENOTDIR, 76},       // Wrong Path or File name (path not found)
    {ELOOP, 76},         // Wrong Path or File name
    {ENOSPC, 61},        // Disk full
    {EDQUOT, 61},        // Disk full
    {EFBIG, 61},         // Disk full
    {EROFS, 70},         // Write protected
    {EMFILE, 67},        // Too many files
    {ENFILE, 67},        // Too many files
    {EIO, 57},           // Device I/O error
    {EPIPE, 57},         // Device I/O error
    {ENOMEM, 7},         // Out of Memory
    {EACCES, 75},        // Wrong Path or File name (path/file access error)
    {EPERM, 75},         // Wrong Path or File name
    {EISDIR, 75},        // Wrong Path or File name
    {EBUSY, 75},         // Wrong Path or File name
    {ETXTBSY, 75},       // Wrong Path or File name
    {ENOTEMPTY, 75},     // Wrong Path or File name
    {ENAMETOOLONG, 64},  // Bad File Name
    {EINVAL, 64},        // Bad File Name (open's answer to a name it cannot take)
    {EILSEQ, 64},        // Bad File Name
    {EEXIST, 75},        // Wrong Path or File name (BASIC's 58 has no text in the error trap)
    {EXDEV, 75},         // Wrong Path or File name (BASIC's 74 has no text in the error trap)
    {ENXIO, 68},         // Device unavailable
    {ENODEV, 68},        // Device unavailable
    {ENOMEDIUM, 71},     // Disk not ready
    {ETIMEDOUT, 24},     // Device time out
};

// errno -> operating-system error code (texts of the harvester's fault report).
constexpr Mapping kSystemErrors[] = {
    {ENOSYS, 1},         // Invalid function
    {EOPNOTSUPP, 1},     // Invalid function
    {ENOENT, 2},         // File not found
    {ENOTDIR, 3},        // Path not found
    {ELOOP, 3},          // Path not found
    {ENAMETOOLONG, 3},   // Path not found
    {EMFILE, 4},         // Too many open files
    {ENFILE, 4},         // Too many open files
    {EACCES, 5},         // File access denied
    {EPERM, 5},          // File access denied
    {EISDIR, 5},         // File access denied
    {EBUSY, 5},          // File access denied
    {ENOTEMPTY, 5},      // File access denied (DOS's answer to removing a full directory)
    {EBADF, 6},          // Invalid file handle
    {ENOMEM, 8},         // Insufficient memory
    {E2BIG, 10},         // Invalid environment (argument and environment space)
    {ENOEXEC, 11},       // Invalid format
    {EINVAL, 87},        // Invalid parameter
    {ENODEV, 20},        // Unkown unit
    {ENXIO, 20},         // Unkown unit
    {ENOMEDIUM, 21},     // Drive not ready
    {EROFS, 19},         // Disk write-protected
    {ESPIPE, 25},        // Seek error
    {EPIPE, 29},         // Write fault
    {EIO, 31},           // General failure (EIO comes from reads and writes alike)
    {ETXTBSY, 32},       // Sharing violation
    {EAGAIN, 33},        // Lock violation
    {EXDEV, 17},         // Cannot rename across drives
    {EEXIST, 80},        // File exists
    {ENOSPC, 101},       // Disk Write Error
    {EDQUOT, 101},       // Disk Write Error
    {EFBIG, 101},        // Disk Write Error
};

template <size_t N>
constexpr int lookup(const Mapping (&table)[N], int err, int fallback) {
  for (const auto& m : table)
    if (m.err == err) return m.code;
  return fallback;
}

}  // namespace

int dosErrorFromErrno(int err) { return lookup(kBasicErrors, err, kDosErrorDefault); }

int dosSystemErrorFromErrno(int err) { return lookup(kSystemErrors, err, kDosSystemErrorDefault); }

std::span<const ErrnoMapping> dosErrorTable() { return kBasicErrors; }

std::span<const ErrnoMapping> dosSystemErrorTable() { return kSystemErrors; }

}  // namespace platform
