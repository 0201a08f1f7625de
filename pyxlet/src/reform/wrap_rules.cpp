// The pieces both re-wrap styles share (wrap_rules.hpp): each style's pass
// calls these, and neither calls into the other's file for them.
#include "wrap_rules.hpp"

#include <string>

#include "platform/text.hpp"

namespace pyxlet::reform {

bool wrap_rules::beginAlike(std::string_view a, std::string_view b) {
  size_t d = 0;  // first differing column, 0-based; kCompareColumns when none
  while (d < kCompareColumns) {
    const bool ea = d >= a.size(), eb = d >= b.size();
    if (ea && eb) {
      d = kCompareColumns;
      break;
    }
    if (ea != eb || a[d] != b[d]) break;
    ++d;
  }
  if (d == 0) return false;
  if (d == 1) return b[0] == '>' || b[0] == ' ';
  return true;
}

void wrap_rules::writeUnchanged(std::string_view line, const WrapOptions& o, LineWriter& out) {
  std::string t(platform::trimRight(line));
  if (o.changeDates) o.changeDates(t);
  out.write(t, true);
}

void wrap_rules::collapseBlanks(std::string& t, size_t from) {
  // Nothing moves before the first pair of blanks.
  const size_t pair = t.find("  ", from);
  if (pair == std::string::npos) return;
  size_t w = pair + 1;
  for (size_t r = pair + 1; r < t.size(); ++r) {
    if (t[r] == ' ' && w > from && t[w - 1] == ' ') continue;
    t[w++] = t[r];
  }
  if (w < t.size()) t.resize(w);
}

}  // namespace pyxlet::reform
