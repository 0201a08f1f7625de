#pragma once
// Plain-ASCII rendering of code page 437 text, for echo areas that accept only
// 7-bit text (HIGHASCII=NO): accented letters become the letter and a mark,
// currency signs abbreviations, line drawing "|", "-" or "+", everything else
// the HIGHBIT= character.
#include <cstdint>
#include <string>
#include <string_view>

namespace pyxlet {

// The fixed rendering of a code from 128 to 255, or an empty text for the
// codes that take the HIGHBIT= character.
std::string_view highAsciiReplacement(uint8_t code);

// The character that codes without a fixed rendering become: the first
// character of HIGHBIT=, or "#" when it is empty. A HIGHBIT= character above
// 127 would itself need replacing, so "#" stands in for it too.
char highBitCharacter(std::string_view highBit);

// The line with every byte above 127 replaced (one pass; the result holds no
// byte above 127).
std::string transliterateHighAscii(std::string_view line, std::string_view highBit);

class Trace;

// The reply writers' step: transliterates the line in place unless the
// section allows high characters (HIGHASCII=YES); recorded in the trace
// (when one is given) as "HighAscii".
void applyHighAscii(std::string& line, bool highAsciiAllowed, std::string_view highBit, Trace* trace = nullptr);

}  // namespace pyxlet
