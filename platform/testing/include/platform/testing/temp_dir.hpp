#pragma once
// A fresh directory per test: made under the system's temporary folder,
// optionally the working directory while it lives, and removed with all it
// holds when it goes. TempDirTest is the same as a GoogleTest fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/files.hpp"

namespace platform::test {

class TempDir {
 public:
  enum class Cwd { Stay, Enter };  // Enter: the working directory until destruction
  explicit TempDir(Cwd cwd = Cwd::Stay);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a name inside the directory.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  std::string operator/(std::string_view name) const { return file(name); }
  // Entry names of the directory (or a folder in it), hidden ones included, sorted.
  std::vector<std::string> entries(std::string_view sub = ".") const;

 private:
  std::string path_;
  std::filesystem::path previousCwd_;
};

// A TempDir that is the working directory while it lives.
class ScratchDir : public TempDir {
 public:
  ScratchDir() : TempDir(Cwd::Enter) {}
};

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Absolute path of a name inside the temporary directory.
  std::string abs(const std::string& name) const { return (dir_ / name).string(); }
  static void writeFile(const std::string& path, std::string_view content) { test::writeFile(path, content); }
  static std::string readFile(const std::string& path) { return test::readFile(path); }
  static void makeDir(const std::string& path) { std::filesystem::create_directories(path); }
  std::vector<std::string> entries(const std::string& sub = ".") const { return temp_->entries(sub); }

  std::filesystem::path dir_;

 private:
  std::unique_ptr<TempDir> temp_;
};

}  // namespace platform::test
