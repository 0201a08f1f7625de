#pragma once
// File services with DOS semantics: every name goes through the
// case-insensitive resolver; failures return results, never throw.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/entry_kind.hpp"
#include "platform/result.hpp"

namespace platform {

// What a name is on disk (resolved without regard to case).
EntryKind fileExists(std::string_view name);
inline bool isFile(std::string_view name) { return fileExists(name) == EntryKind::File; }
inline bool isDirectory(std::string_view name) { return fileExists(name) == EntryKind::Directory; }

// Removes the file; no error when it does not exist.
Status deleteFile(std::string_view name);

// Renames (replacing the target), both names resolved.
Status renameFile(std::string_view from, std::string_view to);

enum class Access { Read, Write, ReadWrite, Append };

// An open file; closes itself. Every operation reports failure through its
// result and keeps the errno in lastError().
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file (name resolved without regard to case). Append, as
  // BASIC's OPEN FOR APPEND, creates a missing file (spelled as resolveForCreate
  // says). A directory is refused (EISDIR). Nothing, with errno set, on failure.
  static std::optional<File> open(std::string_view name, Access access);
  // Creates a file: mode 0 replaces an existing one, any other mode refuses it
  // (EEXIST). The file is open for reading and writing.
  static std::optional<File> create(std::string_view name, int mode = 0);

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Bytes read (0 at the end), or -1.
  long read(void* buffer, size_t size);
  // Reads exactly size bytes unless the file ends first; returns the count or -1.
  long readFully(void* buffer, size_t size);
  // Reads up to size bytes at an offset without moving the position (one
  // call where a seek and a read would be two); the count, or -1.
  long readAt(void* buffer, size_t size, uint64_t offset);
  // Writes all bytes; false on any short or failed write.
  bool write(const void* data, size_t size);
  bool write(std::string_view text) { return write(text.data(), text.size()); }

  std::optional<uint64_t> size() const;
  bool seek(uint64_t position);
  std::optional<uint64_t> position() const;
  // Truncates the file at the given size (the position is left as it is).
  bool truncate(uint64_t size);
  bool sync();
  bool close();

  int lastError() const { return error_; }

 private:
  File(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
  mutable int error_ = 0;
};

// Size of a file by name, or nothing.
std::optional<uint64_t> fileSize(std::string_view name);

// Modification time of a file by name (seconds since the epoch), or nothing.
std::optional<std::time_t> fileTime(std::string_view name);
Status setFileTime(std::string_view name, std::time_t when);

// Copies a file: mode 0 creates or replaces the target, mode 1 refuses an
// existing target, mode 2 appends (a missing target is created). Except when
// appending, the target gets the source's permission bits and modification
// time (a created target never has more permissions than the source while it
// is being written). Returns 0 or the
// DOS error number of the failure (80 "file exists" for mode 1).
// The numbers are the operating system's (dosSystemErrorFromErrno: 2 file not
// found, 5 access denied, 101 disk write error, ...), as DOS's copy service
// stored them; errno is left set to the failure, so a caller that reports in
// the BASIC numbering can use dosErrorFromErrno(errno). A created or replaced
// target is copied inside the kernel (copy_file_range) where the file systems
// allow it; otherwise, and when appending, data moves in blocks of at most
// 65534 bytes. On failure a target created or replaced by modes 0 and
// 1 is removed and an appended target is cut back to its old size, so no
// half-copied file is ever mistaken for a good one. Copying a file onto itself
// leaves it alone (mode 0) or appends its old content once (mode 2).
int copyFile(int mode, std::string_view source, std::string_view target);

// Reads a whole (small) file; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(std::string_view name);

}  // namespace platform
