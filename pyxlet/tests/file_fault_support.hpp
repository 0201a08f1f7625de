#pragma once
// Fixtures for the killed runs of the units that rewrite files: work done in
// a child process that the file operations of platform/testing/faulty_ops.hpp
// kill, and the age of what a killed run left.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/testing/faulty_ops.hpp"
#include "platform/testing/temp_dir.hpp"

namespace pyxlet::fault_testing {

// Runs work in a child process (whatever it throws is dropped) and returns
// the child's wait status.
inline int inChild(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      work();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

inline bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// Sets a file's modification time two minutes back: what the sweep, which
// keeps what changed in the last minute, sees a while after a kill.
inline void ageTwoMinutes(const std::string& path) {
  timespec then{};
  ::clock_gettime(CLOCK_REALTIME, &then);
  then.tv_sec -= 120;
  const timespec times[2] = {then, then};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace pyxlet::fault_testing
