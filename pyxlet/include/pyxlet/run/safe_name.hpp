#pragma once
// File names made from message text (an addressee's pattern file, say) must
// never steer a path: what is left is one plain name in the directory the
// caller chose.
#include <string>
#include <string_view>

namespace pyxlet {

// The text with path separators ("/" and "\"), control bytes (0-31 and 127)
// and every ".." removed, and leading dots dropped so that the name is
// neither hidden nor "." itself. May be empty: the caller then has no file.
std::string safeFileName(std::string_view text);

}  // namespace pyxlet
