#include "pyxlet/run/safe_name.hpp"

namespace pyxlet {

std::string safeFileName(std::string_view text) {
  std::string kept;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || b < 32 || b == 127) continue;
    kept += c;
  }
  // Removing one ".." can join two dots into another: repeat until none is left.
  for (size_t at; (at = kept.find("..")) != std::string::npos;) kept.erase(at, 2);
  const size_t first = kept.find_first_not_of('.');
  return first == std::string::npos ? std::string() : kept.substr(first);
}

}  // namespace pyxlet
