// Programs by path or on PATH, matched without regard to case like every
// DOS name of the suite.
#include "pyxconf/program_lookup.hpp"

#include <unistd.h>

#include "platform/files.hpp"
#include "platform/path.hpp"

namespace pyxconf {

// Finds the file behind a typed name and says whether it can be run. lookUpProgram resolves a name
// with a slash or backslash as a path and tries any other name in the PATH directories in order,
// while check sorts the result into found, not executable or not found. existingFile only gives
// the spelling on disk, or an empty string.
std::string existingFile(const std::string& name) {
  if (!platform::isFile(name)) return {};
  return platform::resolveExisting(name).value_or(std::string());
}

namespace {

ProgramLookup check(const std::string& resolved, std::string value) {
  if (!platform::isFile(resolved)) return {ProgramLookup::Result::NotFound, {}};
  if (::access(resolved.c_str(), X_OK) != 0) return {ProgramLookup::Result::NotExecutable, {}};
  return {ProgramLookup::Result::Found, std::move(value)};
}

}  // namespace

ProgramLookup lookUpProgram(std::string_view name, std::string_view pathVariable) {
  if (name.empty()) return {};
  if (name.find_first_of("/\\") != std::string_view::npos) {
    const std::optional<std::string> real = platform::resolveExisting(name);
    if (!real) return {};
    return check(*real, *real);
  }
  ProgramLookup best;
  size_t start = 0;
  while (start <= pathVariable.size()) {
    const size_t end = std::min(pathVariable.find(':', start), pathVariable.size());
    const std::string dir(pathVariable.substr(start, end - start));
    start = end + 1;
    if (dir.empty()) continue;
    const std::optional<std::string> real = platform::resolveExisting(platform::joinPath(dir, name));
    if (!real) continue;
    ProgramLookup found = check(*real, real->substr(real->find_last_of('/') + 1));
    if (found.result == ProgramLookup::Result::Found) return found;
    // The search goes on after a file that cannot be run, so a runnable one in a later directory
    // still wins.
    if (found.result == ProgramLookup::Result::NotExecutable) best = found;
  }
  return best;
}

}  // namespace pyxconf
