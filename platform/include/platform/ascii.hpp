#pragma once
// Case of ASCII letters only. Bytes from 128 up are CP437 (or UTF-8) and are
// never changed or folded: DOS names and keywords fold a-z and A-Z and nothing else.
#include <string>
#include <string_view>

namespace platform {

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upperAscii(std::string_view text);
// The same into out, whose memory is reused.
void upperAsciiInto(std::string_view text, std::string& out);
std::string lowerAscii(std::string_view text);

// Equal when the texts differ only in the case of ASCII letters.
bool equalNoCase(std::string_view a, std::string_view b);

// True when text begins with prefix, ignoring the case of ASCII letters.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// Orders by the upper-cased bytes taken as unsigned (so "_" sorts after the
// letters, as a DOS listing does); <0, 0 or >0 like strcmp.
int compareNoCase(std::string_view a, std::string_view b);

}  // namespace platform
