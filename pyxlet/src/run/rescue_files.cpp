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
std::optional<std::string> takeFreeName(const std::string& from, std::string_view first) {
  const platform::FileOps noReplace = platform::FileOps::creating();
  for (const std::string& name : rescueNames(first)) {
    const std::string target = platform::resolveForCreate(name);
    if (noReplace.rename(from.c_str(), target.c_str()) == 0) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> rescueNames(std::string_view first) {
  std::vector<std::string> names{std::string(first)};
  const std::string stem(first.substr(0, first.size() - 1));  // "PYXLET.SA"
  for (char digit = '1'; digit <= '9'; ++digit) names.push_back(stem + digit);
  return names;
}

std::optional<std::string> keepAside(std::string_view file, std::string_view first, bool copy) {
  const auto source = platform::resolveExisting(file);
  if (!source) {
    errno = ENOENT;
    return std::nullopt;
  }
  if (!copy) return takeFreeName(*source, first);
  static unsigned serial = 0;
  const std::string temp = platform::rewriteTempName(first, static_cast<long>(::getpid()), serial++);
  if (platform::copyFile(1, *source, temp) != 0) {
    const int err = errno;
    (void)platform::deleteFile(temp);
    errno = err;
    return std::nullopt;
  }
  std::optional<std::string> taken = takeFreeName(temp, first);
  if (!taken) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
  }
  return taken;
}

}  // namespace pyxlet
