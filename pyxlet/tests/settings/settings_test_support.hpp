#pragma once
// Fixtures for the settings tests: a program directory and a current
// directory in a temporary folder, files written into them, and scoped
// changes of the working directory and of PATH.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/testing/temp_dir.hpp"

namespace pyxlet::settings_testing {

using platform::test::readFile;
using platform::test::writeExecutable;
using platform::test::writeFile;

// A temporary folder holding prog/ (the program directory), cwd/ (made the
// working directory while the fixture lives) and bin/ (the only PATH entry).
class SettingsDirs {
 public:
  SettingsDirs() : root_(temp_.path()) {
    std::filesystem::create_directories(root_ + "/prog");
    std::filesystem::create_directories(root_ + "/cwd");
    std::filesystem::create_directories(root_ + "/bin");
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_ + "/cwd");
    if (const char* p = std::getenv("PATH")) oldPath_ = p;
    ::setenv("PATH", (root_ + "/bin").c_str(), 1);
  }
  ~SettingsDirs() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd_, ec);
    if (oldPath_)
      ::setenv("PATH", oldPath_->c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  SettingsDirs(const SettingsDirs&) = delete;
  SettingsDirs& operator=(const SettingsDirs&) = delete;

  const std::string& root() const { return root_; }
  std::string prog() const { return root_ + "/prog/"; }  // ends in "/" as the program directory does
  std::string cwd() const { return root_ + "/cwd/"; }
  std::string bin() const { return root_ + "/bin/"; }

 private:
  platform::test::TempDir temp_;
  std::string root_;
  std::filesystem::path oldCwd_;
  std::optional<std::string> oldPath_;
};

}  // namespace pyxlet::settings_testing
