#pragma once
// The duplicate rule as written, for tests and fuzzing to hold the block
// scanner against: lines end at CR LF, LF or a lone CR, and a last line
// without a line end counts; a line longer than a tag line can be is never a
// duplicate, one shorter than the key is passed over; a line is one when
// its duplicate key is the key.
#include <string>
#include <string_view>

#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"

namespace pyxlet::testing_rule {

inline bool hasDuplicateLine(std::string_view file, const std::string& key) {
  size_t at = 0;
  while (at < file.size()) {
    const size_t end = file.find_first_of("\r\n", at);
    const std::string_view line = file.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.size() >= key.size() && line.size() <= kMaxTagLineLength && dupKey(line) == key) return true;
    if (end == std::string_view::npos) break;
    at = end + 1;
    if (file[end] == '\r' && at < file.size() && file[at] == '\n') ++at;
  }
  return false;
}

}  // namespace pyxlet::testing_rule
