#pragma once
// DOS file names on a POSIX file system: "\" and "/" both separate components,
// every component is matched without regard to case (an exact match wins).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "\" becomes "/"; runs of separators are kept as they are.
std::string toPosixSeparators(std::string_view path);

// True for "\" and "/".
constexpr bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A path is absolute when it starts with a separator; there are no drives.
bool isAbsolute(std::string_view path);

// The existing entry the DOS name refers to, spelled as it is on disk, or
// nothing when some component has no match. Relative names are taken from the
// current directory. Trailing separators are ignored.
std::optional<std::string> resolveExisting(std::string_view path);

// The name to use for a file that is about to be created or replaced: the
// spelling of an existing match, else the directory part resolved as far as it
// exists and the last component as written.
std::string resolveForCreate(std::string_view path);

// Directory of the running executable (/proc/self/exe, else argv0), ending in "/".
std::string programDirectory(const char* argv0 = nullptr);

// The current directory as a full path ending in "/"; "./" when it cannot be named.
std::string currentDirectory();

// DOS wildcard match ("*", "?"; "*.*" matches every name, also one without a
// period) without regard to case.
bool wildcardMatch(std::string_view pattern, std::string_view name);

enum class EntryFilter { File, Directory, Any };

// Names (not paths) of the entries of a directory whose names match the
// pattern, in no particular order. Names beginning with "." are left out.
// The directory itself is resolved without regard to case.
std::vector<std::string> listMatching(std::string_view directory, std::string_view pattern,
                                      EntryFilter kind);

// The directory part of a path: what comes before its last separator ("/"
// for a name right under the root), "." for a bare name.
std::string directoryOf(std::string_view path);

// Joins a directory and a name with "/" unless the directory already ends in a separator.
std::string joinPath(std::string_view directory, std::string_view name);

}  // namespace platform
