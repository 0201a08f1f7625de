#pragma once
// An advisory lock (flock) on a work file, held for as long as a job that
// owns files beside it runs. The kernel drops the lock when its holder dies,
// so a work file whose lock can be taken belongs to no live job: the next
// job, and the start-up sweep, may remove it with what it guards. Two
// programs sharing one directory (two mail directories, one program
// directory) thus never remove each other's files.
#include <string>
#include <string_view>

namespace platform {

class WorkLock {
 public:
  enum class Status { Held, Busy, Missing, Failed };
  enum class Create { Yes, No };

  // Opens the file (created when missing with Create::Yes, never truncated,
  // never through a symbolic link; close-on-exec, so children do not hold
  // it) and locks it without waiting. A file that was removed or replaced
  // between the open and the lock is opened again. The path is used as
  // given (resolve it first).
  static WorkLock take(std::string_view path, Create create = Create::Yes);

  WorkLock() = default;
  WorkLock(WorkLock&& other) noexcept;
  WorkLock& operator=(WorkLock&& other) noexcept;
  WorkLock(const WorkLock&) = delete;
  WorkLock& operator=(const WorkLock&) = delete;
  // Releases the lock; see removeWhenReleased.
  ~WorkLock();

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }
  int error() const { return error_; }  // errno with Failed

  // On release, the file is removed first when its name still leads to the
  // locked file (a job that renamed the work file into place keeps it).
  void removeWhenReleased() { remove_ = true; }
  void release();

 private:
  std::string path_;
  int fd_ = -1;
  Status status_ = Status::Missing;
  int error_ = 0;
  bool remove_ = false;
};

}  // namespace platform
