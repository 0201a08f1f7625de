/*
 * Holds a work file by an exclusive flock on an open descriptor, without waiting for another
 * holder. take() opens the file, locks it and then checks that the path still leads to it, because
 * another process can remove or replace it between those steps. The object owns the descriptor
 * until release(), which can also unlink the file.
 */
#include "platform/work_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "try_lock.hpp"

namespace platform {
namespace {

constexpr int kAttempts = 8;  // opens of a file that others keep replacing

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still leads to the open file (not through a link).
bool nameLeadsTo(const std::string& path, int fd) {
  struct stat byName, open;
  return ::lstat(path.c_str(), &byName) == 0 && ::fstat(fd, &open) == 0 && sameFile(byName, open);
}

}  // namespace

WorkLock WorkLock::take(std::string_view path, Create create) {
  WorkLock lock;
  lock.path_ = std::string(path);
  const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create == Create::Yes ? O_CREAT : 0);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int fd;
    do fd = ::open(lock.path_.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      lock.status_ = errno == ENOENT && create == Create::No ? Status::Missing : Status::Failed;
      lock.error_ = errno;
      return lock;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      lock.error_ = errno ? errno : EINVAL;
      ::close(fd);
      lock.status_ = Status::Failed;
      return lock;
    }
    if (const int err = tryExclusiveLock(fd); err != 0) {
      ::close(fd);
      lock.status_ = err == EWOULDBLOCK ? Status::Busy : Status::Failed;
      lock.error_ = err;
      return lock;
    }
    if (nameLeadsTo(lock.path_, fd)) {
      lock.fd_ = fd;
      lock.status_ = Status::Held;
      return lock;
    }
    ::close(fd);  // removed or replaced meanwhile: a lock on it guards nothing
    // Without creation a vanished name is the final answer; a name that now leads to another file
    // is tried again.
    if (create == Create::No && ::access(lock.path_.c_str(), F_OK) != 0) {
      lock.status_ = Status::Missing;
      return lock;
    }
  }
  // Every attempt locked a file that had just been replaced, so others are at work on it.
  lock.status_ = Status::Busy;
  return lock;
}

// The source is left with descriptor -1, which makes its release() do nothing.
WorkLock::WorkLock(WorkLock&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, Status::Missing)),
      error_(other.error_),
      remove_(other.remove_) {}

WorkLock& WorkLock::operator=(WorkLock&& other) noexcept {
  if (this != &other) {
    // Must come before the assignments: it needs the old path_ and remove_ to unlink the right
    // file.
    release();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, Status::Missing);
    error_ = other.error_;
    remove_ = other.remove_;
  }
  return *this;
}

WorkLock::~WorkLock() { release(); }

// Unlinking before closing means that a process which opened the old file and locks it afterwards
// finds in take() that the name no longer leads there.
void WorkLock::release() {
  if (fd_ < 0) return;
  // While the lock is held nobody else can make the name lead elsewhere.
  if (remove_ && nameLeadsTo(path_, fd_)) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  status_ = Status::Missing;
}

}  // namespace platform
