#pragma once
// The temporary files of crash-safe rewrites (AtomicWriter): their names, and
// the sweep that removes those a killed process left behind. A kill or a
// power loss between the creation of ".<name>.<pid>-<n>.tmp" and its rename
// leaves it for ever; the programs sweep the directories they rewrite in once
// per run.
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

// Removes from each directory (a name as given; "" is the current one; a
// directory named twice is walked once) the rewrite temporaries whose
// process is gone (kill(pid, 0) fails with ESRCH) and that were last changed
// more than a minute ago, so that a live writer on another machine sharing
// the directory keeps its file. Only regular files are removed, by name:
// directories, links (and what they point to) and other entries stay.
// Failures are ignored; returns the number of files removed.
int sweepRewriteTemps(const std::vector<std::string>& directories);

}  // namespace platform
