#pragma once
// Fixtures for the settings tests: a program directory and a current
// directory in a temporary folder, files written into them, and scoped
// changes of the working directory and of PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace pyxlet::settings_testing {

inline void writeFile(const std::string& path, const std::string& bytes, bool executable = false) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (executable) ::chmod(path.c_str(), 0755);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A temporary folder holding prog/ (the program directory), cwd/ (made the
// working directory while the fixture lives) and bin/ (the only PATH entry).
class SettingsDirs {
 public:
  SettingsDirs() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pyxsetXXXXXX").string();
    root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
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
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  SettingsDirs(const SettingsDirs&) = delete;
  SettingsDirs& operator=(const SettingsDirs&) = delete;

  const std::string& root() const { return root_; }
  std::string prog() const { return root_ + "/prog/"; }  // ends in "/" as the program directory does
  std::string cwd() const { return root_ + "/cwd/"; }
  std::string bin() const { return root_ + "/bin/"; }

 private:
  std::string root_;
  std::filesystem::path oldCwd_;
  std::optional<std::string> oldPath_;
};

}  // namespace pyxlet::settings_testing
