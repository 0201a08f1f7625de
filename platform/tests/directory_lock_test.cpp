#include "platform/directory_lock.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

using Outcome = DirectoryLock::Outcome;

class DirectoryLockTest : public test::TempDirTest {};

TEST_F(DirectoryLockTest, OneHolderAtATimeAndFreeAgainOnceReleased) {
  {
    DirectoryLock first = DirectoryLock::tryLock(dir_.string());
    ASSERT_EQ(first.outcome(), Outcome::Held);
    EXPECT_EQ(DirectoryLock::tryLock(".").outcome(), Outcome::Busy) << "the same directory by another name";
    DirectoryLock moved = std::move(first);
    EXPECT_EQ(DirectoryLock::tryLock(dir_.string()).outcome(), Outcome::Busy) << "a moved lock is still held";
  }
  EXPECT_EQ(DirectoryLock::tryLock(dir_.string()).outcome(), Outcome::Held);
  EXPECT_TRUE(entries().empty()) << "nothing is created in the directory";
}

TEST_F(DirectoryLockTest, AMissingDirectoryGivesNoLock) {
  const DirectoryLock lock = DirectoryLock::tryLock(abs("no-such-dir"));
  EXPECT_EQ(lock.outcome(), Outcome::Unavailable);
  EXPECT_EQ(lock.error(), ENOENT);
}

// A child started while the lock is held does not keep it: once the parent
// lets go, the directory is free although the child still runs.
TEST_F(DirectoryLockTest, AChildNeverHoldsTheLock) {
  auto lock = std::make_unique<DirectoryLock>(DirectoryLock::tryLock(dir_.string()));
  ASSERT_EQ(lock->outcome(), Outcome::Held);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The child's exec is done once its command line is sleep's.
  for (int i = 0; i < 500; ++i) {
    if (readFile("/proc/" + std::to_string(child) + "/cmdline").rfind("sleep", 0) == 0) break;
    ::usleep(10000);
  }
  lock.reset();
  EXPECT_EQ(DirectoryLock::tryLock(dir_.string()).outcome(), Outcome::Held);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// The kernel releases the lock of a holder that is killed.
TEST_F(DirectoryLockTest, AKilledHolderLeavesTheDirectoryFree) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DirectoryLock held = DirectoryLock::tryLock(dir_.string());
    const char c = held.outcome() == Outcome::Held ? 'y' : 'n';
    (void)::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(DirectoryLock::tryLock(dir_.string()).outcome(), Outcome::Busy);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(DirectoryLock::tryLock(dir_.string()).outcome(), Outcome::Held);
}

}  // namespace
}  // namespace platform
