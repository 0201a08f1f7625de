#pragma once
// Fixtures for the units that rewrite files: a temporary folder made the
// working directory while it lives, and file operations whose Nth call
// (write, fsync, close or rename, counted together) fails with a chosen errno.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomic_file.hpp"

namespace pyxlet::fault_testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pyxpieceXXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Every entry name of the folder, hidden ones (temporary files) included.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename());
    return names;
  }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts the calls of the four operations; the one numbered failAt (from 1;
// 0 never) fails with err. calls() tells how many a clean run makes.
class FaultyOps {
 public:
  explicit FaultyOps(int failAt = 0, int err = ENOSPC) : state_(std::make_shared<State>()) {
    state_->failAt = failAt;
    state_->err = err;
  }
  platform::FileOps ops() const {
    platform::FileOps real = platform::FileOps::system();
    platform::FileOps ops;
    auto s = state_;
    ops.write = [s, real](int fd, const void* d, size_t n) -> long {
      return s->fail() ? -1 : real.write(fd, d, n);
    };
    ops.fsync = [s, real](int fd) { return s->fail() ? -1 : real.fsync(fd); };
    ops.close = [s, real](int fd) {
      const int r = real.close(fd);  // the descriptor is gone either way
      return s->fail() ? -1 : r;
    };
    ops.rename = [s, real](const char* a, const char* b) { return s->fail() ? -1 : real.rename(a, b); };
    return ops;
  }
  int calls() const { return state_->calls; }

 private:
  struct State {
    int failAt = 0, err = 0, calls = 0;
    bool fail() {
      if (++calls != failAt) return false;
      errno = err;
      return true;
    }
  };
  std::shared_ptr<State> state_;
};

// File operations that kill the process (SIGKILL, no clean-up of any kind)
// at their call number killAt, counted as FaultyOps counts.
inline platform::FileOps killingAt(int killAt) {
  auto calls = std::make_shared<int>(0);
  auto maybeDie = [calls, killAt] {
    if (++*calls == killAt) ::kill(::getpid(), SIGKILL);
  };
  const platform::FileOps real = platform::FileOps::system();
  platform::FileOps ops = real;
  ops.write = [=](int fd, const void* d, size_t n) -> long {
    maybeDie();
    return real.write(fd, d, n);
  };
  ops.fsync = [=](int fd) {
    maybeDie();
    return real.fsync(fd);
  };
  ops.close = [=](int fd) {
    maybeDie();
    return real.close(fd);
  };
  ops.rename = [=](const char* a, const char* b) {
    maybeDie();
    return real.rename(a, b);
  };
  return ops;
}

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
