#pragma once
// Pieces of the re-wrap that the documented style and the careful one share.
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/reform/reform_wrap.hpp"

namespace pyxlet::reform::wrap_rules {

// Columns of two lines compared to tell whether they begin alike.
inline constexpr size_t kCompareColumns = 120;

inline std::string_view after(std::string_view s, size_t n) {
  return n < s.size() ? s.substr(n) : std::string_view();
}

// Two lines without a shared quote prefix that begin alike do not join: they
// share two or more leading characters, or one and the second begins with
// ">" or a blank (list items, indented lines, lines quoted differently).
bool beginAlike(std::string_view a, std::string_view b);

// A line marked unchanged: trailing blanks gone, dates
// rewritten when the section asks for it.
void writeUnchanged(std::string_view line, const WrapOptions& options, LineWriter& out);

// Runs of blanks from column `from` (0-based) on become one blank.
void collapseBlanks(std::string& t, size_t from);

// The careful style's pass over the classified lines; false when a paragraph
// was too big.
bool carefulPass(const MessageLines& lines, const WrapOptions& options, LineWriter& out);

}  // namespace pyxlet::reform::wrap_rules
