#pragma once
// Boyer-Moore-Horspool search for the two tag line marks. The shift tables
// are built once and shared by every message of the run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace harvelt {

inline constexpr std::string_view kDotsMark = "... ";
inline constexpr std::string_view kBangMark = ".!. ";

class TagSearch {
 public:
  static constexpr size_t npos = std::string_view::npos;

  // A pattern of 1 to 255 bytes.
  explicit TagSearch(std::string_view pattern);

  // 0-based position of the first occurrence starting at or after `from`, or npos.
  size_t find(std::string_view text, size_t from) const;
  std::string_view pattern() const { return pattern_; }
  // The shift for a byte that ends a mismatching window.
  size_t shift(unsigned char c) const { return shift_[c]; }

 private:
  std::string pattern_;
  std::array<uint8_t, 256> shift_{};
};

// The prepared searches for "... " and ".!. ".
const TagSearch& dotsSearch();
const TagSearch& bangSearch();

}  // namespace harvelt
