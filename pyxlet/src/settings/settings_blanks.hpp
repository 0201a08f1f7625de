#pragma once
// The settings files' blanks: spaces and tabs (tabs count as spaces).
#include <string_view>

namespace pyxlet::settings_blanks {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace pyxlet::settings_blanks
