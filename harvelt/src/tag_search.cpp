/*
 * Searches bytes for a fixed pattern by Horspool's method: the constructor builds a shift table,
 * and find slides a window along the text by the shift of its last byte.
 */
#include "harvelt/tag_search.hpp"

#include <cstring>

namespace harvelt {

// Cut to 255 bytes so that each shift fits in a uint8_t; an empty pattern becomes a space, so m is
// at least 1.
TagSearch::TagSearch(std::string_view pattern) : pattern_(pattern.substr(0, 255)) {
  if (pattern_.empty()) pattern_ = " ";
  const size_t m = pattern_.size();
  shift_.fill(static_cast<uint8_t>(m));
  // The last pattern byte is left out: a window ending in it must still move.
  for (size_t i = 0; i + 1 < m; ++i)
    shift_[static_cast<unsigned char>(pattern_[i])] = static_cast<uint8_t>(m - 1 - i);
}

size_t TagSearch::find(std::string_view text, size_t from) const {
  const size_t m = pattern_.size();
  const size_t n = text.size();
  if (from > n || n - from < m) return npos;
  const char* data = text.data();
  const char last = pattern_[m - 1];
  for (size_t i = from; i <= n - m; i += shift_[static_cast<unsigned char>(data[i + m - 1])]) {
    if (data[i + m - 1] == last && std::memcmp(data + i, pattern_.data(), m - 1) == 0) return i;
  }
  return npos;
}

const TagSearch& dotsSearch() {
  static const TagSearch search(kDotsMark);
  return search;
}

const TagSearch& bangSearch() {
  static const TagSearch search(kBangMark);
  return search;
}

}  // namespace harvelt
