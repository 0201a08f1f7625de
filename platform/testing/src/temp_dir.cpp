/*
 * Gives a test a directory of its own, optionally as the working directory, and removes it with
 * its contents at the end. The fixture enters it before each test, so tests can use relative
 * names.
 */
#include "platform/testing/temp_dir.hpp"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace platform::test {

TempDir::TempDir(Cwd cwd) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "pyx-test-XXXXXX").string();
  // mkdtemp replaces the X's within the string itself.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
  if (cwd == Cwd::Enter) {
    previousCwd_ = fs::current_path();
    fs::current_path(path_);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Steps out before the directory is removed; the error code keeps the destructor from throwing.
  if (!previousCwd_.empty()) std::filesystem::current_path(previousCwd_, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::entries(std::string_view sub) const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path_) / sub))
    out.push_back(e.path().filename().string());
  // Directory order is unspecified, so sorting lets tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

void TempDirTest::SetUp() {
  temp_ = std::make_unique<TempDir>(TempDir::Cwd::Enter);
  dir_ = temp_->path();
}

void TempDirTest::TearDown() { temp_.reset(); }

}  // namespace platform::test
