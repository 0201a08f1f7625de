#include "platform/path.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/directory.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"

namespace platform {
namespace {

// The views point into path, which must outlive them. Runs of separators and a trailing one
// vanish: "a//b\c/" gives a, b and c.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && isSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !isSeparator(path[i])) ++i;
    if (i > start) out.push_back(path.substr(start, i - start));
  }
  return out;
}

// Appends a component to a path being built ("" is the current directory).
void append(std::string& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

std::string child(const std::string& dir, std::string_view name) {
  std::string p = dir;
  append(p, name);
  return p;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a dangling link counts as an existing entry.
bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The spelling of the entry `name` in `dir`: the exact name when it exists
// (and is a directory when one is needed), else a case-insensitive match
// (the smallest by bytes when several differ only in case, so the choice is
// stable), else the exact name if it exists at all.
std::optional<std::string> matchEntry(const std::string& dir, std::string_view name, bool needDir) {
  if (name == "." || name == "..") return std::string(name);
  std::string exact = child(dir, name);
  bool exactExists = entryExists(exact);
  if (exactExists && (!needDir || isDirectory(exact))) return std::string(name);

  std::optional<std::string> best;
  forEachEntry(dir, DotNames::Included, [&](const DirEntry& e) {
    const std::string_view n = e.name();
    if (n == name || !equalNoCase(n, name)) return;
    if (needDir && e.type() != EntryKind::Directory) return;
    if (!best || n < *best) best = std::string(n);
  });
  if (best) return best;
  if (exactExists) return std::string(name);
  return std::nullopt;
}

std::string startOf(std::string_view path) { return isAbsolute(path) ? "/" : ""; }

}  // namespace

std::string toPosixSeparators(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool isAbsolute(std::string_view path) { return !path.empty() && isSeparator(path.front()); }

std::optional<std::string> resolveExisting(std::string_view path) {
  if (path.empty()) return std::nullopt;
  auto comps = components(path);
  std::string result = startOf(path);
  for (size_t i = 0; i < comps.size(); ++i) {
    // Every component but the last must be a directory, so a file "DATA" does not hide a directory
    // "data" in the middle of a path.
    auto m = matchEntry(result, comps[i], i + 1 < comps.size());
    if (!m) return std::nullopt;
    append(result, *m);
  }
  if (result.empty()) return std::nullopt;
  return result;
}

std::string resolveForCreate(std::string_view path) {
  auto comps = components(path);
  if (comps.empty()) return toPosixSeparators(path);
  std::string result = startOf(path);
  bool resolving = true;
  for (size_t i = 0; i < comps.size(); ++i) {
    if (resolving) {
      if (auto m = matchEntry(result, comps[i], i + 1 < comps.size())) {
        append(result, *m);
        continue;
      }
      // Below a missing component nothing can exist, so the rest is appended unchanged. With only
      // /data present, "\DATA\New\a.txt" becomes "/data/New/a.txt"; no directory is made.
      resolving = false;
    }
    append(result, comps[i]);
  }
  return result;
}

std::string programDirectory(const char* argv0) {
  auto dirOf = [](const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
  };
  std::string buf(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n > 0 && static_cast<size_t>(n) < buf.size()) {
    buf.resize(static_cast<size_t>(n));
    return dirOf(buf);
  }
  if (argv0 && *argv0) {
    std::string name = toPosixSeparators(argv0);
    if (name.find('/') == std::string::npos) name = findProgram(name);
    if (!name.empty()) {
      char real[PATH_MAX];
      if (::realpath(name.c_str(), real)) return dirOf(real);
      return dirOf(name);
    }
  }
  return currentDirectory();
}

std::string currentDirectory() {
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return "./";
  std::string d = cwd;
  if (d.back() != '/') d += '/';
  return d;
}

namespace {

// Plain glob of "*" and "?" without regard to case (iterative, with one
// backtracking point, so it is linear-ish and never recurses).
bool glob(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && (p[pi] == '?' || lowerAscii(p[pi]) == lowerAscii(n[ni]))) {
      ++pi;
      ++ni;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and matching resumes behind it.
      // "*ab" on "aab": the star first takes nothing, 'a' fits, 'b' fails on the second 'a'; the
      // star then takes the first 'a' and "ab" fits the rest.
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

// DOS rules on top of the glob: "X.*" also matches "X" (so "*.*" matches every
// name), and "X." matches a name "X" without an extension.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (glob(pattern, name)) return true;
  bool noPeriod = name.find('.') == std::string_view::npos;
  // A name with a period has its extension to match, so the plain glob had the last word.
  if (!noPeriod) return false;
  // "read*.*" on "readme" is tried again as "read*", which matches.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return glob(pattern.substr(0, pattern.size() - 2), name);
  if (!pattern.empty() && pattern.back() == '.') return glob(pattern.substr(0, pattern.size() - 1), name);
  return false;
}

std::vector<std::string> listMatching(std::string_view directory, std::string_view pattern,
                                      EntryFilter kind) {
  std::vector<std::string> out;
  std::string dir = ".";
  if (!directory.empty()) {
    auto r = resolveExisting(directory);
    if (!r) return out;
    dir = *r;
  }
  forEachEntry(dir, DotNames::LeftOut, [&](const DirEntry& e) {
    if (!wildcardMatch(pattern, e.name())) return;  // before the type, which may cost a stat
    if (kind == EntryFilter::File && e.type() != EntryKind::File) return;
    if (kind == EntryFilter::Directory && e.type() != EntryKind::Directory) return;
    out.emplace_back(e.name());
  });
  return out;
}

std::string directoryOf(std::string_view path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) return ".";
  // A separator at the very start is the root and is kept: "/x" gives "/", whereas "a/b" gives
  // "a".
  return std::string(cut == 0 ? path.substr(0, 1) : path.substr(0, cut));
}

// Existing separators stay as written, and a name that is itself absolute is still appended.
std::string joinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string out(directory);
  if (!isSeparator(out.back())) out += '/';
  out += name;
  return out;
}

}  // namespace platform
