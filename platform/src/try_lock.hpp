#pragma once
// The one non-blocking exclusive flock of the work file and directory locks.
#include <sys/file.h>

#include <cerrno>

namespace platform {

// 0 when the lock is taken; else the errno (EWOULDBLOCK: another holds it).
inline int tryExclusiveLock(int fd) {
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

}  // namespace platform
