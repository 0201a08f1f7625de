#pragma once
// Reading a directory: one walk for the listings of every program (the
// directory box, wildcard listings, the resolver's case-insensitive search,
// the help compiler's manual folder).
#include <dirent.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/entry_kind.hpp"

namespace platform {

// One entry during a walk; valid only inside the visit.
class DirEntry {
 public:
  DirEntry(int directoryFd, const char* name, unsigned char dType)
      : fd_(directoryFd), name_(name), dType_(dType) {}
  std::string_view name() const { return name_; }
  // The directory usually tells; only links and file systems that do not say
  // cost a stat, so a walk that never asks costs none. Never None.
  EntryKind type() const;
  // The open directory, for calls relative to it (fstatat, unlinkat).
  int directoryFd() const { return fd_; }

 private:
  int fd_;
  const char* name_;
  unsigned char dType_;
};

enum class DotNames {
  LeftOut,   // every name that begins with "." is skipped, as a DOS listing has none
  Included,  // only "." and ".." are skipped
};

// Visits the entries of directory ("" is the current one; the name is used as
// given) in the order the file system gives them. Returns 0, or the errno that
// made opening or reading fail; entries read before a read failure have been
// visited.
int forEachEntry(const std::string& directory, DotNames dotNames,
                 const std::function<void(const DirEntry&)>& visit);

// The two calls of a walk, replaceable so that a test can make opening or
// reading a directory fail with a chosen errno (as root, no permission bits
// ever refuse a read). Each returns what the POSIX call returns.
struct DirectoryOps {
  std::function<DIR*(const char* path)> open;
  std::function<dirent*(DIR* directory)> read;
  static DirectoryOps system();
};

// forEachEntry through ops.
int forEachEntry(const std::string& directory, DotNames dotNames,
                 const std::function<void(const DirEntry&)>& visit, const DirectoryOps& ops);

}  // namespace platform
