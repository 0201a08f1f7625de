#pragma once
// Code page 437: the byte set of every screen cell and text file, shown on a
// Unicode terminal as its glyphs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace textui {

// The glyph of a CP437 byte (0-31 the pictographs, 127 the house, 128-255
// accented letters, box drawing, shades).
char32_t cp437ToUnicode(uint8_t byte);
// The CP437 byte of a Unicode character, when it has one.
std::optional<uint8_t> unicodeToCp437(char32_t ch);
// A plain ASCII look-alike of a CP437 byte, for terminals without UTF-8.
char cp437ToAscii(uint8_t byte);
// A CP437 text as UTF-8.
std::string cp437ToUtf8(std::string_view text);

// The UTF-8 character of text at pos: its code point, with pos moved past it.
// A malformed, overlong or cut-off sequence (surrogates included) gives
// nothing and moves pos past its first byte only.
std::optional<char32_t> utf8CharAt(std::string_view text, size_t& pos);
// A UTF-8 text (a file name, say) as CP437 bytes for the screen. Characters
// the code page lacks, control characters (their bytes would show as
// pictographs) and malformed bytes each become one replacement byte.
std::string utf8ToCp437(std::string_view text, char replacement = '?');

}  // namespace textui
