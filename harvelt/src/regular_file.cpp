/*
 * Opens a file for reading, raw or line by line, only when its name stands for a regular file.
 */
#include "harvelt/regular_file.hpp"

#include <cerrno>

namespace harvelt {

namespace {
platform::Status regularFile(std::string_view name) {
  // The kind is checked before opening because opening a FIFO for reading can block until a writer
  // appears.
  const platform::EntryKind kind = platform::fileExists(name);
  if (kind == platform::EntryKind::File) return {};
  return platform::Status::failure(kind == platform::EntryKind::None ? ENOENT : EINVAL);
}
}  // namespace

platform::Result<platform::File> openRegularFile(std::string_view name) {
  if (const platform::Status regular = regularFile(name); !regular) return regular;
  return platform::File::open(name, platform::Access::Read);
}

platform::Result<platform::LineReader> openRegularText(std::string_view name, size_t maxLength) {
  if (const platform::Status regular = regularFile(name); !regular) return regular;
  return platform::LineReader::open(name, maxLength);
}

}  // namespace harvelt
