#include "harvelt/regular_file.hpp"

namespace harvelt {

std::optional<platform::File> openRegularFile(std::string_view name) {
  if (!platform::isFile(name)) return std::nullopt;
  return platform::File::open(name, platform::Access::Read);
}

std::optional<platform::LineReader> openRegularText(std::string_view name, size_t maxLength) {
  if (!platform::isFile(name)) return std::nullopt;
  return platform::LineReader::open(name, maxLength);
}

}  // namespace harvelt
