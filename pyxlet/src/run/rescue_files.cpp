#include "pyxlet/run/rescue_files.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/temp_sweep.hpp"

namespace pyxlet {
namespace {

// Renames from onto the first free rescue name.
platform::Result<std::string> takeFreeName(const std::string& from, std::string_view first) {
  const platform::FileOps noReplace = platform::FileOps::creating();
  for (const std::string& name : rescueNames(first)) {
    const std::string target = platform::resolveForCreate(name);
    if (noReplace.rename(from.c_str(), target.c_str()) == 0) return name;
    if (errno != EEXIST) return platform::Result<std::string>::fromErrno();
  }
  return platform::Result<std::string>::failure(EEXIST);
}

}  // namespace

std::vector<std::string> rescueNames(std::string_view first) {
  std::vector<std::string> names{std::string(first)};
  const std::string stem(first.substr(0, first.size() - 1));  // "PYXLET.SA"
  for (char digit = '1'; digit <= '9'; ++digit) names.push_back(stem + digit);
  return names;
}

platform::Result<std::string> keepAside(std::string_view file, std::string_view first, bool copy) {
  const auto source = platform::resolveExisting(file);
  if (!source) return platform::Result<std::string>::failure(ENOENT);
  if (!copy) return takeFreeName(*source, first);
  static unsigned serial = 0;
  const std::string temp = platform::rewriteTempName(first, static_cast<long>(::getpid()), serial++);
  if (const platform::Status copied = platform::copyFile(platform::CopyMode::NewOnly, *source, temp); !copied) {
    (void)platform::deleteFile(temp);
    return copied;
  }
  platform::Result<std::string> taken = takeFreeName(temp, first);
  if (!taken) ::unlink(temp.c_str());
  return taken;
}

}  // namespace pyxlet
