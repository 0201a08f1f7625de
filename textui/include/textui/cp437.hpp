#pragma once
// Code page 437: the byte set of every screen cell and text file, shown on a
// Unicode terminal as its glyphs.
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

}  // namespace textui
