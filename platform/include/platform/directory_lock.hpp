#pragma once
// An advisory lock on a directory, for a program that must not run twice on
// the same files at once. The directory itself is opened and locked with
// flock: nothing is created in it, the descriptor is close-on-exec (a child
// never holds the lock), and the kernel releases the lock when the holder
// ends, however it ends.
#include <string_view>

namespace platform {

class DirectoryLock {
 public:
  enum class Outcome {
    None,         // no lock asked for (a default lock)
    Held,         // this process holds it until the object is destroyed
    Busy,         // another holds it
    Unavailable,  // the directory or its file system gives no lock
  };

  DirectoryLock() = default;
  // Tries once, without waiting.
  static DirectoryLock tryLock(std::string_view directory);
  ~DirectoryLock();
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  Outcome outcome() const { return outcome_; }
  int error() const { return error_; }  // errno when Unavailable

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::None;
  int error_ = 0;
};

}  // namespace platform
