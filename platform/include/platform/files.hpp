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

enum class CreateMode {
  Replace,  // an existing file is emptied
  NewOnly,  // an existing file is refused (EEXIST)
};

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
  // says). A directory is refused (EISDIR).
  static Result<File> open(std::string_view name, Access access);
  // Creates a file, open for reading and writing.
  static Result<File> create(std::string_view name, CreateMode mode = CreateMode::Replace);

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

enum class CopyMode {
  Replace,  // creates or replaces the target
  NewOnly,  // refuses an existing target (EEXIST)
  Append,   // appends to the target; a missing one is created
};

// Copies a file. Except when appending, the target gets the source's
// permission bits and modification time (a created target never has more
// permissions than the source while it is being written). A created or
// replaced target is copied inside the kernel (copy_file_range) where the
// file systems allow it; otherwise, and when appending, data moves in blocks
// of at most 65534 bytes, as the DOS copy service moved them. On failure a
// created or replaced target is removed and an appended target is cut back to
// its old size, so no half-copied file is ever mistaken for a good one.
// Copying a file onto itself leaves it alone (Replace) or appends its old
// content once (Append).
Status copyFile(CopyMode mode, std::string_view source, std::string_view target);

// Reads a whole (small) file.
Result<std::string> readWholeFile(std::string_view name);

}  // namespace platform
