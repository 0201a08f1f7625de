#pragma once
// Text helpers for the suite's byte texts (code page 437 or UTF-8): the case
// of ASCII letters, blanks trimmed, a text fitted to a width, numbers with
// leading zeros. Bytes from 128 up are never changed or folded: DOS names and
// keywords fold a-z and A-Z and nothing else.
#include <cstddef>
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

// Which bytes count as blanks when trimming. The space alone is the rule of
// the suite's files and fields; a tab, CR, LF or NUL is text unless the
// caller names it.
inline constexpr std::string_view kSpace = " ";
inline constexpr std::string_view kSpaceOrTab = " \t";
inline constexpr std::string_view kSpaceOrNul{" \0", 2};

// The text without its leading, trailing or both blanks (a view into text).
std::string_view trimLeft(std::string_view text, std::string_view blanks = kSpace);
std::string_view trimRight(std::string_view text, std::string_view blanks = kSpace);
std::string_view trim(std::string_view text, std::string_view blanks = kSpace);

// The same in place, for a text that is worked on where it stands.
void trimInPlace(std::string& text, std::string_view blanks = kSpace);
void trimRightInPlace(std::string& text, std::string_view blanks = kSpace);

// True when text is empty or holds blanks only.
bool isBlank(std::string_view text, std::string_view blanks = kSpace);

// Exactly width bytes: the text cut to width, or filled up with pad.
std::string fitted(std::string_view text, size_t width, char pad = ' ');

// At least width bytes: the text filled up with pad; a longer text stays whole.
std::string padRight(std::string_view text, size_t width, char pad = ' ');

// n in decimal with at least `digits` characters, zeros after a minus sign
// ("%0*d"): zeroPadded(7, 2) "07", zeroPadded(123, 2) "123", zeroPadded(-5, 3) "-05".
std::string zeroPadded(long long n, int digits);

}  // namespace platform
