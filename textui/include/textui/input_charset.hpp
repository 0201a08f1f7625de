#pragma once
// The character set in which the terminal types, for the key decoder. Kept
// apart from the decoder, which stays free of the locale and of I/O.
#include <string_view>

#include "textui/input.hpp"

namespace textui {

// The typed character set for a codeset name as nl_langinfo(CODESET) gives
// it. UTF-8 is UTF-8; a one-byte set gets the Unicode character of each of its
// bytes. Plain ASCII (the C locale) says nothing about the bytes above 0x7F,
// so it reads them as UTF-8, the likelier guess, as does a codeset that cannot
// be converted. In a multi-byte set other than UTF-8 only ASCII is typed.
InputCharset inputCharsetNamed(std::string_view codeset);

// The typed character set of the current locale (set by main with setlocale).
InputCharset localeInputCharset();

}  // namespace textui
