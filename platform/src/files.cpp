#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/path.hpp"

namespace platform {
namespace {

constexpr size_t kCopyBlock = 65534;  // the DOS copy service's largest block

// The on-disk name of an existing entry, or the name as written (so that the
// system call fails with the errno that fits: ENOENT, ENOTDIR, ...).
std::string existingOrWritten(std::string_view name) {
  if (auto r = resolveExisting(name)) return *r;
  return toPosixSeparators(name);
}

// Copies the rest of src into dst inside the kernel (no round trip through
// this process's memory). Returns 0 when done, -1 when the kernel cannot do
// it for these files before anything was copied (the caller then reads and
// writes), else the errno of the failure.
int copyInKernel(int src, int dst) {
  bool copied = false;
  for (;;) {
    // Null offsets make the call use and advance both descriptors' own positions, so each round
    // goes on where the last one ended. One request is capped at 1 GiB; a larger file takes
    // several rounds.
    const ssize_t n = ::copy_file_range(src, nullptr, dst, nullptr, size_t{1} << 30, 0);
    if (n > 0) {
      copied = true;
      continue;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (!copied && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
                    errno == EBADF || errno == ETXTBSY))
      return -1;
    return errno;
  }
}

// Close-on-exec keeps the descriptor out of programs started later. The mode counts only when
// O_CREAT makes a new file, and the umask is taken off it.
int openRetry(const std::string& path, int flags, mode_t mode = 0666) {
  int fd;
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

EntryKind fileExists(std::string_view name) {
  auto path = resolveExisting(name);
  if (!path) return EntryKind::None;
  struct stat st;
  if (::stat(path->c_str(), &st) != 0)
    return ::lstat(path->c_str(), &st) == 0 ? EntryKind::Other : EntryKind::None;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

Status deleteFile(std::string_view name) {
  auto path = resolveExisting(name);
  if (!path) return {};
  if (::unlink(path->c_str()) == 0 || errno == ENOENT) return {};
  return Status::fromErrno();
}

Status renameFile(std::string_view from, std::string_view to) {
  auto src = resolveExisting(from);
  if (!src) return Status::failure(ENOENT);
  if (::rename(src->c_str(), resolveForCreate(to).c_str()) != 0) return Status::fromErrno();
  return {};
}

// A failure of this close is lost; a caller that must know whether the data arrived calls close()
// first.
File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), error_(other.error_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far must go before it is overwritten, or it would leak. The
    // self-assignment test keeps this from closing the very file being kept.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    error_ = other.error_;
  }
  return *this;
}

Result<File> File::open(std::string_view name, Access access) {
  std::string path;
  int flags = 0;
  switch (access) {
    case Access::Read: flags = O_RDONLY; break;
    case Access::Write: flags = O_WRONLY; break;
    case Access::ReadWrite: flags = O_RDWR; break;
    case Access::Append: flags = O_WRONLY | O_APPEND | O_CREAT; break;
  }
  path = access == Access::Append ? resolveForCreate(name) : existingOrWritten(name);
  int fd = openRetry(path, flags);
  if (fd < 0) return Result<File>::fromErrno();
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Result<File>::failure(EISDIR);
  }
  return File(fd, std::move(path));
}

Result<File> File::create(std::string_view name, CreateMode mode) {
  std::string path = resolveForCreate(name);
  int flags = O_RDWR | O_CREAT | (mode == CreateMode::Replace ? O_TRUNC : O_EXCL);
  int fd = openRetry(path, flags);
  if (fd < 0) return Result<File>::fromErrno();
  return File(fd, std::move(path));
}

// One system call: the count may be below size before the end of the file, 0 means the end, and -1
// a failure.
long File::read(void* buffer, size_t size) {
  ssize_t n;
  do n = ::read(fd_, buffer, size);
  while (n < 0 && errno == EINTR);
  if (n < 0) error_ = errno;
  return static_cast<long>(n);
}

// Reads at a given offset without moving the file position, so it can be mixed with read() and
// write(). A count below size means the end was reached; on a failure the bytes already read are
// not reported.
long File::readAt(void* buffer, size_t size, uint64_t offset) {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = ::pread(fd_, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

// Repeats read() until size bytes are there or the file ends, since a pipe or terminal may deliver
// less per call.
long File::readFully(void* buffer, size_t size) {
  size_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < size) {
    long n = read(p + done, size - done);
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

// The system may take only part of the data, so the loop goes on with the rest. After a failure
// some of it may already be in the file.
bool File::write(const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    if (n == 0) {  // no progress: the device is full
      error_ = errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::optional<uint64_t> File::size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    error_ = errno;
    return std::nullopt;
  }
  return static_cast<uint64_t>(st.st_size);
}

bool File::seek(uint64_t position) {
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    error_ = errno;
    return false;
  }
  return true;
}

std::optional<uint64_t> File::position() const {
  // A seek by 0 from the current place reports the position without changing it.
  off_t p = ::lseek(fd_, 0, SEEK_CUR);
  if (p < 0) {
    error_ = errno;
    return std::nullopt;
  }
  return static_cast<uint64_t>(p);
}

// A size beyond the end extends the file with zero bytes. The file position stays where it was,
// even if it now lies past the end.
bool File::truncate(uint64_t size) {
  int r;
  do r = ::ftruncate(fd_, static_cast<off_t>(size));
  while (r < 0 && errno == EINTR);
  if (r < 0) error_ = errno;
  return r == 0;
}

bool File::sync() {
  if (::fsync(fd_) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool File::close() {
  if (fd_ < 0) {
    error_ = errno = EBADF;
    return false;
  }
  // Never retried: on Linux the descriptor is gone even when close fails.
  int r = ::close(std::exchange(fd_, -1));
  if (r != 0) error_ = errno;
  return r == 0;
}

std::optional<uint64_t> fileSize(std::string_view name) {
  struct stat st;
  auto path = resolveExisting(name);
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<std::time_t> fileTime(std::string_view name) {
  struct stat st;
  auto path = resolveExisting(name);
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

Status setFileTime(std::string_view name, std::time_t when) {
  auto path = resolveExisting(name);
  if (!path) return Status::failure(ENOENT);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = when;
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, path->c_str(), times, 0) != 0) return Status::fromErrno();
  return {};
}

namespace {

// What stands at a copy's target name before the copy.
enum class TargetState {
  Missing,
  Exists,  // a file, a directory, a dangling link, ...
  Source,  // the source file itself
};

TargetState targetState(const std::string& path, const struct stat& source) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0)
    return st.st_dev == source.st_dev && st.st_ino == source.st_ino ? TargetState::Source : TargetState::Exists;
  return ::lstat(path.c_str(), &st) == 0 ? TargetState::Exists : TargetState::Missing;
}

// The target while it is written. Unless committed, it is undone when it
// goes: a created or replaced target is removed, an appended one cut back to
// its old size, so no half-copied file is ever mistaken for a good one.
class CopyTarget {
 public:
  // Created with no more permissions than the source has, so that a copy of
  // a private file is never readable by others, not even for a moment.
  static Result<CopyTarget> open(CopyMode mode, std::string path, mode_t permissions) {
    int flags = O_WRONLY | O_CREAT;
    switch (mode) {
      case CopyMode::Replace: flags |= O_TRUNC; break;
      case CopyMode::NewOnly: flags |= O_EXCL; break;
      case CopyMode::Append: flags |= O_APPEND; break;
    }
    const int fd = openRetry(path, flags, permissions);
    if (fd < 0) return Result<CopyTarget>::fromErrno();
    struct stat before;
    const off_t oldSize = ::fstat(fd, &before) == 0 ? before.st_size : 0;
    return CopyTarget(mode, std::move(path), fd, oldSize);
  }
  CopyTarget(CopyTarget&& other) noexcept
      : mode_(other.mode_), path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)),
        oldSize_(other.oldSize_) {}
  CopyTarget& operator=(CopyTarget&&) = delete;
  ~CopyTarget() { undo(); }

  int fd() const { return fd_; }

  // Gives the target the source's permission bits exactly (the umask narrowed
  // the creation; a replaced target had its own; a target of another owner
  // keeps its own) and modification time, except when appending; then closes it.
  Status commit(const struct stat& source) {
    if (mode_ != CopyMode::Append) {
      if (::fchmod(fd_, source.st_mode & 0777) != 0 && errno != EPERM) return Status::fromErrno();
      struct timespec times[2];
      times[0].tv_sec = 0;
      times[0].tv_nsec = UTIME_OMIT;
      times[1] = source.st_mtim;
      if (::futimens(fd_, times) != 0) return Status::fromErrno();
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
      const Status failed = Status::fromErrno();
      if (mode_ != CopyMode::Append) ::unlink(path_.c_str());
      return failed;
    }
    return {};
  }

 private:
  CopyTarget(CopyMode mode, std::string path, int fd, off_t oldSize)
      : mode_(mode), path_(std::move(path)), fd_(fd), oldSize_(oldSize) {}

  void undo() {
    if (fd_ < 0) return;
    if (mode_ == CopyMode::Append) {
      if (::ftruncate(fd_, oldSize_) != 0) { /* nothing more can be done */ }
      ::close(std::exchange(fd_, -1));
    } else {
      ::close(std::exchange(fd_, -1));
      ::unlink(path_.c_str());
    }
  }

  CopyMode mode_;
  std::string path_;
  int fd_;
  off_t oldSize_;
};

// Writes all of a block to fd.
Status writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return Status::fromErrno();
    if (w == 0) return Status::failure(ENOSPC);  // no progress: the device is full
    data += w;
    size -= static_cast<size_t>(w);
  }
  return {};
}

// Moves at most `limit` bytes from the source's position on into fd, in
// blocks of at most 65534 bytes.
Status copyBlocks(File& source, int fd, uint64_t limit) {
  std::vector<char> block(kCopyBlock);
  while (limit > 0) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(limit, block.size()));
    const long n = source.read(block.data(), want);
    if (n < 0) return Status::failure(source.lastError());
    if (n == 0) break;
    if (Status written = writeAll(fd, block.data(), static_cast<size_t>(n)); !written) return written;
    limit -= static_cast<uint64_t>(n);
  }
  return {};
}

}  // namespace

Status copyFile(CopyMode mode, std::string_view source, std::string_view target) {
  auto src = File::open(source, Access::Read);
  if (!src) return src.status();
  struct stat sst;
  if (::fstat(src->fd(), &sst) != 0) return Status::fromErrno();

  std::string tpath = resolveForCreate(target);
  const TargetState existing = targetState(tpath, sst);
  if (mode == CopyMode::NewOnly && existing != TargetState::Missing) return Status::failure(EEXIST);
  if (existing == TargetState::Source && mode != CopyMode::Append) return {};

  auto out = CopyTarget::open(mode, std::move(tpath), sst.st_mode & 0777);
  if (!out) return out.status();
  // A new or replaced target is copied by the kernel where it can; an append
  // of the file to itself copies its old content once.
  const int inKernel = mode == CopyMode::Append ? -1 : copyInKernel(src->fd(), out->fd());
  if (inKernel > 0) return Status::failure(inKernel);
  if (inKernel < 0) {
    const uint64_t limit = existing == TargetState::Source ? static_cast<uint64_t>(sst.st_size) : UINT64_MAX;
    if (Status copied = copyBlocks(*src, out->fd(), limit); !copied) return copied;
  }
  return out->commit(sst);
}

Result<std::string> readWholeFile(std::string_view name) {
  auto f = File::open(name, Access::Read);
  if (!f) return f.status();
  std::string out;
  if (auto s = f->size()) out.reserve(static_cast<size_t>(*s));
  char block[65536];
  for (;;) {
    long n = f->read(block, sizeof block);
    if (n < 0) return Result<std::string>::failure(f->lastError());
    if (n == 0) break;
    out.append(block, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace platform
