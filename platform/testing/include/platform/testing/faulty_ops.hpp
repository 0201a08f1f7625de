#pragma once
// File operations for fault injection: the rewrites' system calls, with one
// of them failing with a chosen errno, or the process killed at one.
#include <cerrno>
#include <memory>

#include "platform/atomic_file.hpp"

namespace platform::test {

enum class FileCall { Any, Write, Fsync, Close, Rename };

// Counts the calls of write, fsync, close and rename (all four together, or
// only those of one kind); the one numbered failAt (from 1; 0: none) fails
// with err. A failing close closes the descriptor first, as NFS reports a late
// error. calls() tells how many a clean run makes; copies share the count.
class FaultyOps {
 public:
  explicit FaultyOps(int failAt = 0, int err = ENOSPC, FileCall counted = FileCall::Any,
                     FileOps base = FileOps::system());
  // The failing write writes half of what it was given and succeeds instead:
  // a short write.
  FaultyOps& shortWrite();
  FileOps ops() const;
  int calls() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The first call of one kind fails with err, over base.
FileOps failingFirst(FileCall call, int err, FileOps base = FileOps::system());

// File operations that kill the process (SIGKILL, no clean-up of any kind)
// at their call number killAt, counted as FaultyOps counts all four.
FileOps killingAt(int killAt);

}  // namespace platform::test
