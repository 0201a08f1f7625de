/*
 * Walks one directory and hands its entries to a callback, opening and reading through replaceable
 * DirectoryOps. An entry works out its kind only when type() is called, which may need the
 * directory's descriptor. That descriptor is closed when the walk ends, so type() belongs inside
 * the callback.
 */
#include "platform/directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

EntryKind DirEntry::type() const {
  if (dType_ == DT_DIR) return EntryKind::Directory;
  if (dType_ == DT_REG) return EntryKind::File;
  if (dType_ != DT_UNKNOWN && dType_ != DT_LNK) return EntryKind::Other;
  // An unknown type or a link needs a look at the target: a link to a directory counts as
  // Directory, a dangling one as Other.
  struct stat st;
  if (::fstatat(fd_, name_, &st, 0) != 0) return EntryKind::Other;
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

DirectoryOps DirectoryOps::system() {
  return {[](const char* path) { return ::opendir(path); }, [](DIR* directory) { return ::readdir(directory); }};
}

int forEachEntry(const std::string& directory, DotNames dotNames,
                 const std::function<void(const DirEntry&)>& visit) {
  static const DirectoryOps kSystem = DirectoryOps::system();
  return forEachEntry(directory, dotNames, visit, kSystem);
}

int forEachEntry(const std::string& directory, DotNames dotNames,
                 const std::function<void(const DirEntry&)>& visit, const DirectoryOps& ops) {
  DIR* d = ops.open(directory.empty() ? "." : directory.c_str());
  // A failed open must not return 0, which means success, even when errno was left at 0.
  if (!d) return errno ? errno : EACCES;
  int error = 0;
  for (;;) {
    errno = 0;  // readdir tells its end from a failure only through errno
    const dirent* e = ops.read(d);
    if (!e) {
      // Stays 0 at the normal end; after a failure, the entries read before it have already been
      // visited.
      error = errno;
      break;
    }
    const std::string_view name = e->d_name;
    if (name.empty() || name == "." || name == "..") continue;
    if (dotNames == DotNames::LeftOut && name[0] == '.') continue;
    visit(DirEntry(::dirfd(d), e->d_name, e->d_type));
  }
  ::closedir(d);
  return error;
}

}  // namespace platform
