#pragma once
// Pattern lists of the reformatter: lines the user (and the program) wants
// left as they are, and lines the user wants dropped from the reply. They come
// from PYXLET.DNF, PYXLET.REM and the per-addressee .DNF and .REM files in the
// program directory.
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet::reform {

// Kind 'L' (the whole line), '@' (anywhere in the line) or 'M' (a mask: each
// non-space character of the pattern stands in the same column of the line).
struct Pattern {
  char kind = '@';
  std::string text;
};

// One line of a pattern file as a pattern: its first character, upper-cased,
// is the kind; the second is a separator; the rest is the pattern. False for
// a line of any other kind, and for an "@" or "M" line with no pattern (it
// would match, and so keep or drop, every line of every reply).
bool parsePatternLine(std::string_view line, Pattern& out);

// Whether the message line (trailing spaces already removed) matches.
bool matches(const Pattern& p, std::string_view line);

// The entries the program always keeps (kludges and control lines), applied
// after the user's.
const std::vector<Pattern>& builtInKeepPatterns();

// The names of the per-addressee files: first and last name joined, made safe
// and cut to eight characters. Empty when no usable name is left.
std::string addresseeFileBase(std::string_view firstName, std::string_view lastName);

// The keep list: every pattern line of PYXLET.DNF, PYXLET.REM, the addressee's
// .DNF and .REM files (missing files are skipped), then the built-in entries.
// programDir ends with a separator (or is empty for the current directory).
std::vector<Pattern> loadKeepList(std::string_view programDir, std::string_view firstName,
                                  std::string_view lastName);

// The remove list: PYXLET.REM and the addressee's .REM file; each file is read
// until its end or until the list holds more than kRemoveReadLimit entries.
inline constexpr size_t kRemoveReadLimit = 80;
std::vector<Pattern> loadRemoveList(std::string_view programDir, std::string_view firstName,
                                    std::string_view lastName);

}  // namespace pyxlet::reform
