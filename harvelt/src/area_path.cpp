/*
 * Puts a relative area path under state.hostDir and leaves other paths unchanged; config.cpp also
 * uses it to end message directories with a separator.
 */
#include "harvelt/area_path.hpp"

#include "platform/path.hpp"

namespace harvelt {

bool isRelativeAreaPath(std::string_view path) {
  // A colon as second character marks a drive path, so "C:mail" is not relative; neither is an
  // empty path.
  return !path.empty() && !platform::isSeparator(path[0]) && !(path.size() > 1 && path[1] == ':');
}

std::string areaLocation(const RunState& state, std::string_view path) {
  return isRelativeAreaPath(path) ? platform::joinPath(state.hostDir, path) : std::string(path);
}

void addTrailingSeparator(std::string& path) {
  if (path.empty() || !platform::isSeparator(path.back())) path.push_back('/');
}

}  // namespace harvelt
