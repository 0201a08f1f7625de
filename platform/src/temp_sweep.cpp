/*
 * Names temporary files after the process that writes them and removes those left by dead
 * processes. The name builders and the owner functions mirror each other: a sweep reads the pid
 * back out of a file name and asks the kernel whether that process exists. sweepLeftovers first
 * handles the sets guarded by a lock file, where holding the lock is what permits removal, then
 * walks each distinct directory once. Entries that cannot be examined or removed are skipped.
 */
#include "platform/temp_sweep.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/directory.hpp"
#include "platform/path.hpp"
#include "platform/work_lock.hpp"

namespace platform {
namespace {

constexpr time_t kMinimumAge = 60;  // seconds since the last change
constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kLinkSuffix = ".lnk";

// A decimal number as std::to_string spells it (digits, no leading zero), up
// to max; else -1.
long long decimal(std::string_view digits, long long max) {
  // Ten digits are enough for UINT_MAX (4294967295), and the length limit keeps value far from
  // overflow.
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return -1;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= max ? value : -1;
}

bool olderThanMinimum(const timespec& changed, const timespec& now) {
  // Strictly older: a file changed at 100.5 s is still too young at 160.5 s and qualifies at 160.6
  // s.
  const time_t limit = changed.tv_sec + kMinimumAge;
  return limit < now.tv_sec || (limit == now.tv_sec && changed.tv_nsec < now.tv_nsec);
}

// A temporary whose writer is gone and that nobody changed for a while: a
// regular file (lstat: a link is never followed), of a dead process.
bool abandoned(const DirEntry& entry, const timespec& now) {
  long pid = rewriteTempOwner(entry.name());
  if (pid == 0) pid = linkTempOwner(entry.name());
  if (pid == 0) return false;
  // Another user's live process answers EPERM: it is alive too.
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
  struct stat st;
  const std::string name(entry.name());
  if (::fstatat(entry.directoryFd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISREG(st.st_mode) && olderThanMinimum(st.st_mtim, now);
}

// One set of locked work files; see LockedWorkFiles.
int sweepLocked(const LockedWorkFiles& set) {
  // Create::No keeps the sweep from making the lock file it came to remove; a missing or busy lock
  // ends the set here.
  WorkLock lock = WorkLock::take(resolveForCreate(joinPath(set.directory, set.lockName)), WorkLock::Create::No);
  if (!lock.held()) return 0;
  int removed = 0;
  if (set.guarded) {
    (void)forEachEntry(set.directory, DotNames::Included, [&](const DirEntry& entry) {
      if (!set.guarded(entry.name())) return;
      const std::string name(entry.name());
      struct stat st;
      if (::fstatat(entry.directoryFd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return;
      if (::unlinkat(entry.directoryFd(), name.c_str(), 0) == 0) ++removed;
    });
  }
  // The lock file goes last, inside release(), so the guarded files are deleted while the lock
  // still keeps other holders out.
  lock.removeWhenReleased();
  lock.release();
  return removed + 1;
}

}  // namespace

std::string rewriteTempName(std::string_view base, long pid, unsigned n) {
  std::string name;
  name.reserve(base.size() + 24);
  name.append(".").append(base).append(".").append(std::to_string(pid)).append("-");
  name.append(std::to_string(n)).append(kSuffix);
  return name;
}

long rewriteTempOwner(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kSuffix)) return 0;
  // Split from the right, so the base may itself hold dots and dashes: ".a-b.db.123-4.tmp" leaves
  // "a-b.db.123-4", then number 4, pid 123 and base "a-b.db".
  std::string_view rest = name.substr(1, name.size() - 1 - kSuffix.size());  // "<base>.<pid>-<n>"
  const size_t dash = rest.rfind('-');
  if (dash == std::string_view::npos || decimal(rest.substr(dash + 1), UINT_MAX) < 0) return 0;
  rest = rest.substr(0, dash);
  const size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return 0;  // no base
  const long long pid = decimal(rest.substr(dot + 1), INT_MAX);
  // Zero is the answer for "not ours", and kill() would take pid 0 as the caller's own process
  // group.
  return pid > 0 ? static_cast<long>(pid) : 0;
}

std::string linkTempName(std::string_view base, long pid) {
  std::string name;
  name.append(".").append(base).append(".").append(std::to_string(pid)).append(kLinkSuffix);
  return name;
}

long linkTempOwner(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kLinkSuffix)) return 0;
  const std::string_view rest = name.substr(1, name.size() - 1 - kLinkSuffix.size());  // "<base>.<pid>"
  const size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return 0;  // no base
  const long long pid = decimal(rest.substr(dot + 1), INT_MAX);
  return pid > 0 ? static_cast<long>(pid) : 0;
}

int sweepRewriteTemps(const std::vector<std::string>& directories) { return sweepLeftovers({directories, {}}); }

int sweepLeftovers(const SweepPlan& plan) {
  int removed = 0;
  for (const LockedWorkFiles& set : plan.locked) removed += sweepLocked(set);
  timespec now{};
  // The locked sets need no clock, so they are swept before this can fail. One reading serves the
  // whole walk.
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return removed;
  std::vector<std::pair<dev_t, ino_t>> walked;
  for (const std::string& directory : plan.directories) {
    struct stat st;
    if (::stat(directory.empty() ? "." : directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    // Device and inode identify a directory, so one listed under two spellings or through a link
    // is walked once.
    if (std::find(walked.begin(), walked.end(), id) != walked.end()) continue;
    walked.push_back(id);
    (void)forEachEntry(directory, DotNames::Included, [&](const DirEntry& entry) {
      if (!abandoned(entry, now)) return;
      // Flags 0: a name that became a directory meanwhile is refused.
      const std::string name(entry.name());
      if (::unlinkat(entry.directoryFd(), name.c_str(), 0) == 0) ++removed;
    });
  }
  return removed;
}

}  // namespace platform
