#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/temp_sweep.hpp"

namespace platform {
namespace {

constexpr size_t kFlushSize = 65536;
constexpr int kTempAttempts = 100;

std::atomic<unsigned> tempCounter{0};

std::string baseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that a rewrite of `target` replaces: the target itself, or for a
// symbolic link the file it points to (so the link survives the rewrite).
std::string realTarget(const std::string& target) {
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real)) return real;
  }
  return target;
}

// Makes a rename in the directory durable. The new content is in place by
// then and the old one cannot come back, so a failure here is not reported.
void syncDirectory(const std::string& dir, const FileOps& ops) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)(ops.syncDirectory ? ops.syncDirectory(dfd) : ::fsync(dfd));
    ::close(dfd);
  }
}

}  // namespace

FileOps FileOps::system() {
  FileOps ops;
  ops.write = [](int fd, const void* data, size_t size) -> long { return ::write(fd, data, size); };
  ops.fsync = [](int fd) { return ::fsync(fd); };
  ops.close = [](int fd) { return ::close(fd); };
  ops.rename = [](const char* from, const char* to) { return ::rename(from, to); };
  ops.syncDirectory = [](int fd) { return ::fsync(fd); };
  ops.startWriteback = [](int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); };
  return ops;
}

FileOps FileOps::creating() {
  FileOps ops = system();
  ops.rename = [](const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: a hard link is refused just the same
    // when the target exists.
    if (::link(from, to) != 0) return -1;
    ::unlink(from);
    return 0;
  };
  return ops;
}

AtomicWriter::AtomicWriter(std::string_view target, FileOps ops)
    : ops_(std::move(ops)), target_(realTarget(resolveForCreate(target))) {
  openTemp(nullptr);
}

AtomicWriter::AtomicWriter(std::string_view target, FileOps ops, std::string_view tempName)
    : ops_(std::move(ops)), target_(realTarget(resolveForCreate(target))) {
  const std::string name(tempName);
  openTemp(&name);
}

std::string AtomicWriter::fixedTempPath(std::string_view target, std::string_view tempName) {
  return resolveForCreate(directoryOf(realTarget(resolveForCreate(target))) + "/" + std::string(tempName));
}

void AtomicWriter::openTemp(const std::string* fixedName) {
  std::string dir = directoryOf(target_);
  struct stat st;
  bool replacing = ::stat(target_.c_str(), &st) == 0;
  auto opened = [&](int fd, std::string name) {
    fd_ = fd;
    temp_ = std::move(name);
    // The new file keeps the permissions of the one it replaces.
    if (replacing && ::fchmod(fd_, st.st_mode & 07777) != 0) {
      error_ = errno;
      abandon();
    }
  };
  if (fixedName) {
    std::string name = fixedTempPath(target_, *fixedName);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return opened(fd, std::move(name));
    error_ = errno ? errno : EIO;
    return;
  }
  // The temporary name starts with "." so that wildcard listings never show it
  // (and is of the form that sweepRewriteTemps knows).
  std::string base = baseOf(target_).substr(0, 200);  // room for the suffix within NAME_MAX
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    std::string name = dir + "/" + rewriteTempName(base, ::getpid(), tempCounter.fetch_add(1));
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return opened(fd, std::move(name));
    if (errno != EEXIST && errno != EINTR) break;
  }
  error_ = errno ? errno : EEXIST;
}

AtomicWriter::~AtomicWriter() {
  if (!committed_) abandon();
}

void AtomicWriter::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  buffer_.clear();
}

bool AtomicWriter::write(std::string_view data) {
  if (!ok()) return false;
  if (committed_ || fd_ < 0) {
    error_ = EBADF;
    abandon();
    return false;
  }
  if (data.size() >= kFlushSize) {  // large data goes out as it is, without a copy
    return flush() && writeOut(data.data(), data.size());
  }
  buffer_.append(data);
  return buffer_.size() < kFlushSize || flush();
}

bool AtomicWriter::flush() {
  if (!writeOut(buffer_.data(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool AtomicWriter::writeOut(const char* p, size_t left) {
  while (left > 0) {
    errno = 0;
    long n = ops_.write(fd_, p, std::min(left, kFlushSize));  // in blocks of 64 KiB
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // a write that makes no progress counts as a full disk
      error_ = n < 0 && errno ? errno : ENOSPC;
      abandon();
      return false;
    }
    // Hashed as written, while the bytes are still in the cache.
    if (hasher_) hasher_->add(std::string_view(p, static_cast<size_t>(n)));
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void AtomicWriter::startWriteback() {
  if (!ok() || fd_ < 0) return;
  if (!flush()) return;
  // The range 0, 0 means all of the file.
  (void)(ops_.startWriteback ? ops_.startWriteback(fd_) : ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE));
}

bool AtomicWriter::commit() {
  if (!ok()) return false;
  if (committed_ || fd_ < 0) {
    error_ = EBADF;
    abandon();
    return false;
  }
  if (!flush()) return false;
  auto failWith = [this](int err) {
    error_ = err ? err : EIO;
    abandon();
    return false;
  };
  int r;
  do r = ops_.fsync(fd_);
  while (r != 0 && errno == EINTR);
  if (r != 0) return failWith(errno);
  // Once close has been called the descriptor is gone, whatever it returns.
  int fd = fd_;
  fd_ = -1;
  if (ops_.close(fd) != 0) return failWith(errno);
  if (ops_.rename(temp_.c_str(), target_.c_str()) != 0) return failWith(errno);
  temp_.clear();
  committed_ = true;
  syncDirectory(directoryOf(target_), ops_);
  return true;
}

int renameOverDurably(std::string_view from, std::string_view to, FileOps ops) {
  const auto source = resolveExisting(from);
  if (!source) return ENOENT;
  const std::string target = resolveForCreate(to);
  int fd;
  do fd = ::open(source->c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  int r;
  do r = ops.fsync(fd);
  while (r != 0 && errno == EINTR);
  const int syncErr = r != 0 ? (errno ? errno : EIO) : 0;
  (void)ops.close(fd);  // opened for reading: nothing of the data depends on it
  if (syncErr != 0) return syncErr;
  if (ops.rename(source->c_str(), target.c_str()) != 0) return errno ? errno : EIO;
  syncDirectory(directoryOf(target), ops);
  return 0;
}

int replaceWithCopy(std::string_view source, std::string_view target, FileOps ops) {
  const std::string real = realTarget(resolveForCreate(target));
  const std::string dir = directoryOf(real);
  const std::string base = baseOf(real).substr(0, 200);  // as openTemp names it
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    const std::string copy = dir + "/" + rewriteTempName(base, ::getpid(), tempCounter.fetch_add(1));
    const Status copied = copyFile(CopyMode::NewOnly, source, copy);
    if (copied.error() == EEXIST) continue;  // that name is taken
    if (!copied) return copied.error();
    const int err = renameOverDurably(copy, real, ops);
    if (err != 0) ::unlink(copy.c_str());
    return err;
  }
  return EEXIST;
}

int replaceFile(std::string_view target, std::string_view content, FileOps ops) {
  AtomicWriter w(target, std::move(ops));
  if (w.write(content) && w.commit()) return 0;
  return w.error();
}

}  // namespace platform
