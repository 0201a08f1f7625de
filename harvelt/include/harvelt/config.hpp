#pragma once
// HARVELT.CFG: keyword lines that start in column 1, compared upper-cased by
// their first characters; every other line is a comment.
#include <span>
#include <string>
#include <string_view>

#include "harvelt/run_state.hpp"

namespace harvelt {

struct ConfigKeyword {
  std::string_view word;  // upper case; a line matches when it begins with it
  void (*apply)(RunState& state, std::string_view rest);  // rest: the line after the word
};

// In the order the lines are tested.
std::span<const ConfigKeyword> configKeywords();

inline constexpr size_t kNoScanLength = 60;
inline constexpr size_t kExcludeNameLength = 255;
inline constexpr size_t kScanNameLength = 60;
// Longer lines are cut; no keyword line needs more.
inline constexpr size_t kConfigLineLength = 1024;

// Skips blanks from `pos`, then takes the characters up to the next blank;
// `pos` ends behind the word.
std::string_view nextWord(std::string_view text, size_t& pos);

// One line of HARVELT.CFG. state.hostDir must be set (relative SCAN paths
// are taken from it).
void applyConfigLine(RunState& state, std::string_view line);

// Reads the file, showing "Could not open" (and keeping the defaults) or
// "Reading" first. Returns whether the file could be opened.
bool readConfig(RunState& state, std::string_view path);

}  // namespace harvelt
