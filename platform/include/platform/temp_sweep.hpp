#pragma once
// The temporary files of crash-safe rewrites (AtomicWriter) and backups:
// their names, and the sweep that removes those a killed process left behind.
// A kill or a power loss between the creation of ".<name>.<pid>-<n>.tmp" and
// its rename leaves it for ever, and so does a kill inside a long job with
// work files of its own; the programs sweep the directories they write in
// once per run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ".<base>.<pid>-<n>.tmp": the temporary file that a rewrite of the file named
// base makes beside it (hidden from wildcard listings by the leading ".").
std::string rewriteTempName(std::string_view base, long pid, unsigned n);

// The pid in a name of exactly that form (decimal numbers as the writer spells
// them, a base of at least one character), else 0.
long rewriteTempOwner(std::string_view name);

// ".<base>.<pid>.lnk": the second name under which a backup is made (a hard
// link, then renamed into place); a kill between the two leaves it.
std::string linkTempName(std::string_view base, long pid);
// The pid in a name of exactly that form, else 0.
long linkTempOwner(std::string_view name);

// Work files that a lock guards (platform/work_lock.hpp): in the directory,
// when the lock file exists and its lock can be taken, so that no live job
// owns them, the entries that `guarded` accepts are removed, then the lock
// file itself. The lock file's name is resolved without regard to case.
struct LockedWorkFiles {
  std::string directory;  // "" is the current one
  std::string lockName;
  std::function<bool(std::string_view name)> guarded;  // empty: the lock file alone
};

struct SweepPlan {
  // Walked for the rewrite and link temporaries of gone processes.
  std::vector<std::string> directories;
  std::vector<LockedWorkFiles> locked;
};

// What killed runs left behind. From each directory of the plan (a name as
// given; "" is the current one; a directory named twice is walked once) the
// rewrite and link temporaries whose process is gone (kill(pid, 0) fails
// with ESRCH) and that were last changed more than a minute ago, so that a
// live writer on another machine sharing the directory keeps its file. Only
// regular files are removed, by name: directories, links (and what they
// point to) and other entries stay. Then the locked work files that no live
// job holds. Failures are ignored; returns the number of files removed.
int sweepLeftovers(const SweepPlan& plan);

// sweepLeftovers of the directories alone.
int sweepRewriteTemps(const std::vector<std::string>& directories);

}  // namespace platform
