#pragma once
// Crash-safe rewrites: a temporary file in the same directory, every write
// checked, fsync and close, rename over the target, fsync of the directory.
// On any failure the target is untouched and the temporary file is removed.
// Details: the temporary file is ".<name>.<pid>-<n>.tmp" beside the target
// (created with O_EXCL; the leading "." keeps it out of wildcard listings);
// data goes out in writes of at most 64 KiB, short writes continued, EINTR
// retried; a replaced file's permission bits are kept; a target that is a
// symbolic link has the file it points to replaced, the link stays. The
// directory fsync after the rename is not reported: the new content is in
// place by then and the old one cannot be brought back.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content_hash.hpp"

namespace platform {

// The system calls a rewrite uses, replaceable so that tests can make the Nth
// one fail with a chosen errno. Each returns what the POSIX call returns.
struct FileOps {
  std::function<long(int fd, const void* data, size_t size)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
  // The fsync of the directory after the rename (its result is not used);
  // empty: fsync.
  std::function<int(int fd)> syncDirectory;
  // Starts the write-back of a file without waiting (AtomicWriter::startWriteback);
  // empty: sync_file_range.
  std::function<int(int fd)> startWriteback;
  static FileOps system();
  // The same, but the rename refuses a target that exists (EEXIST), for a
  // file that must be created whole and never replace one that appeared
  // meanwhile.
  static FileOps creating();
};

class AtomicWriter {
 public:
  // Starts a rewrite of target (resolved without regard to case).
  explicit AtomicWriter(std::string_view target, FileOps ops = FileOps::system());
  // The same with a temporary file of a fixed name in the target's directory
  // (a work file that has a documented name). It is created or truncated, so
  // the leftover of a killed rewrite is taken over, and removed on failure.
  AtomicWriter(std::string_view target, FileOps ops, std::string_view tempName);
  // The path of that fixed-name temporary, for a caller that locks it first.
  static std::string fixedTempPath(std::string_view target, std::string_view tempName);
  ~AtomicWriter();  // abandons an uncommitted rewrite
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // False after the first failure; the rewrite is then abandoned already (the
  // temporary file is gone) and every later call fails.
  bool ok() const { return error_ == 0; }
  int error() const { return error_; }  // errno of the first failure
  bool write(std::string_view data);
  // Makes the new content the target's. False (and the target unchanged) on failure.
  bool commit();
  const std::string& targetPath() const { return target_; }

  // Passes on what the writer holds and asks the system to start writing the
  // file to the disk, without waiting, so that the fsync of the commit has
  // less left to wait for. Only a hint: a failure shows at the commit.
  void startWriteback();

  // From now on (call it before the first write) the writer hashes the bytes
  // as they go out, so that the change marker of the new file can be stamped
  // without reading it again (ChangeMarker::clear with the hasher).
  void hashContent() { hasher_.emplace(); }
  // The hash of everything written, when hashContent was called.
  const std::optional<ContentHasher>& contentHasher() const { return hasher_; }

 private:
  bool flush();
  bool writeOut(const char* data, size_t size);
  void abandon();
  void openTemp(const std::string* fixedName);
  FileOps ops_;
  std::string target_;
  std::string temp_;
  std::string buffer_;
  std::optional<ContentHasher> hasher_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

// Puts a finished file in another's place crash-safely: `from` (resolved
// without regard to case) is flushed to the disk first, so that a crash
// cannot leave `to` naming a file whose data never reached it, then renamed
// over `to`, then the directory is flushed. Returns 0 or the errno of the
// failure; when the flush fails nothing is renamed. The names are taken as
// renameFile takes them (a link named `to` is replaced, not followed).
int renameOverDurably(std::string_view from, std::string_view to, FileOps ops = FileOps::system());

// Puts a copy of source in target's place crash-safely (a backup put back):
// the copy is made beside target as a rewrite temporary, with the source's
// permission bits and modification time (copyFile), and renamed over target
// by renameOverDurably. Returns 0 or the errno of the failure; target is then
// as it was and no copy is left.
int replaceWithCopy(std::string_view source, std::string_view target, FileOps ops = FileOps::system());

// Writes the whole content crash-safely; returns 0 or the errno of the failure.
int replaceFile(std::string_view target, std::string_view content, FileOps ops = FileOps::system());

}  // namespace platform
