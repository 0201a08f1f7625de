/*
 * Takes an exclusive lock on a directory without waiting and ties it to an object that owns the
 * open descriptor. The outcome tells a held lock from a busy one and from a failure.
 */
#include "platform/directory_lock.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "try_lock.hpp"

namespace platform {

DirectoryLock DirectoryLock::tryLock(std::string_view directory) {
  DirectoryLock lock;
  const std::string path(directory.empty() ? "." : directory);
  lock.fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock.fd_ < 0) {
    lock.error_ = errno;
    lock.outcome_ = Outcome::Unavailable;
    return lock;
  }
  const int err = tryExclusiveLock(lock.fd_);
  if (err == 0) {
    lock.outcome_ = Outcome::Held;
    return lock;
  }
  ::close(lock.fd_);
  // Keeps the destructor from closing the same number again, which may by then belong to another
  // open file.
  lock.fd_ = -1;
  lock.outcome_ = err == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
  // A lock held elsewhere is an expected answer, so Busy carries error 0.
  lock.error_ = err == EWOULDBLOCK ? 0 : err;
  return lock;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

// Leaves the source with -1, so its destructor cannot release the lock that moved here.
DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(std::exchange(other.outcome_, Outcome::None)),
      error_(std::exchange(other.error_, 0)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = std::exchange(other.outcome_, Outcome::None);
    error_ = std::exchange(other.error_, 0);
  }
  return *this;
}

}  // namespace platform
