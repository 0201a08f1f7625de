#pragma once
// Finding the files and programs the user named: a path (found without
// regard to case) or, for a program, a name looked up on PATH, and whether it
// can be run.
#include <string>
#include <string_view>

namespace pyxconf {

struct ProgramLookup {
  enum class Result { Found, NotFound, NotExecutable };
  Result result = Result::NotFound;
  // Found: a path in its spelling on disk, or for a name found on PATH that
  // name as it is spelled there (so that it stays a PATH lookup).
  std::string value;
};

// The file of that name (found without regard to case) in its spelling on
// disk; "" when there is no such file.
std::string existingFile(const std::string& name);

// pathVariable: the PATH to search for a name without a separator.
ProgramLookup lookUpProgram(std::string_view name, std::string_view pathVariable);

}  // namespace pyxconf
