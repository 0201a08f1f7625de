#pragma once
// The one rule for area paths: relative unless it starts with a separator (or,
// as written on DOS, a drive letter and colon); a relative path is taken from
// the host directory.
#include <string>
#include <string_view>

#include "harvelt/run_state.hpp"

namespace harvelt {

bool isRelativeAreaPath(std::string_view path);

// The path itself, or host directory + path when it is relative.
std::string areaLocation(const RunState& state, std::string_view path);

// Appends "/" unless the path already ends in a separator.
void addTrailingSeparator(std::string& path);

}  // namespace harvelt
