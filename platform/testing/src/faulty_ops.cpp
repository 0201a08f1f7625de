/*
 * Wraps a table of file calls so that a chosen one fails, writes short or kills the process,
 * letting a test see what an interrupted update leaves behind. The replaced calls count themselves
 * and otherwise pass on to the table underneath. Their count is held by shared pointer, so copies
 * of a table continue one count.
 */
#include "platform/testing/faulty_ops.hpp"

#include <signal.h>
#include <unistd.h>

namespace platform::test {

struct FaultyOps::State {
  int failAt = 0, err = 0, calls = 0;
  FileCall counted = FileCall::Any;
  bool shortWrite = false;
  FileOps base;
  // Counts a call of kind; true when it is the one that fails (errno set).
  bool fails(FileCall kind) {
    if (counted != FileCall::Any && counted != kind) return false;
    // The count runs on past failAt, so a single call fails: with failAt 3, calls 1 and 2 pass, 3
    // fails, 4 passes.
    if (++calls != failAt) return false;
    errno = err;
    return true;
  }
};

FaultyOps::FaultyOps(int failAt, int err, FileCall counted, FileOps base) : state_(std::make_shared<State>()) {
  state_->failAt = failAt;
  state_->err = err;
  state_->counted = counted;
  state_->base = std::move(base);
}

FaultyOps& FaultyOps::shortWrite() {
  state_->shortWrite = true;
  return *this;
}

int FaultyOps::calls() const { return state_->calls; }

FileOps FaultyOps::ops() const {
  const auto s = state_;
  FileOps ops = s->base;
  ops.write = [s](int fd, const void* data, size_t size) -> long {
    if (!s->fails(FileCall::Write)) return s->base.write(fd, data, size);
    // Half rounds down: 4 bytes of 9, none of 1.
    return s->shortWrite ? s->base.write(fd, data, size / 2) : -1;
  };
  ops.fsync = [s](int fd) { return s->fails(FileCall::Fsync) ? -1 : s->base.fsync(fd); };
  ops.close = [s](int fd) {
    const int closed = s->base.close(fd);  // the descriptor is gone either way
    return s->fails(FileCall::Close) ? -1 : closed;
  };
  ops.rename = [s](const char* from, const char* to) {
    return s->fails(FileCall::Rename) ? -1 : s->base.rename(from, to);
  };
  return ops;
}

FileOps failingFirst(FileCall call, int err, FileOps base) {
  // The temporary dies here, but the lambdas keep its state alive.
  return FaultyOps(1, err, call, std::move(base)).ops();
}

FileOps killingAt(int killAt) {
  auto calls = std::make_shared<int>(0);
  auto maybeDie = [calls, killAt] {
    // Runs before the real call, so the call numbered killAt never takes effect, and SIGKILL
    // allows no cleanup.
    if (++*calls == killAt) ::kill(::getpid(), SIGKILL);
  };
  const FileOps real = FileOps::system();
  FileOps ops = real;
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

}  // namespace platform::test
