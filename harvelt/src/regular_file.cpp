/*
 * Opens a file for reading only when fileExists answers 1 for its name; any other answer gives
 * nullopt without an open, as does a failed open.
 */
#include "harvelt/regular_file.hpp"

namespace harvelt {

namespace {
bool isRegularFile(std::string_view name) { return platform::fileExists(name) == 1; }
}  // namespace

std::optional<platform::File> openRegularFile(std::string_view name) {
  if (!isRegularFile(name)) return std::nullopt;
  return platform::File::open(name, platform::Access::Read);
}

std::optional<platform::LineReader> openRegularText(std::string_view name, size_t maxLength) {
  if (!isRegularFile(name)) return std::nullopt;
  return platform::LineReader::open(name, maxLength);
}

}  // namespace harvelt
