#pragma once
// The settings files' blanks: spaces and tabs (tabs count as spaces).
#include <string_view>

#include "platform/text.hpp"

namespace pyxlet::settings_blanks {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trimmed(std::string_view text) { return platform::trim(text, platform::kSpaceOrTab); }

}  // namespace pyxlet::settings_blanks
