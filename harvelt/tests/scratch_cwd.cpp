// The harvester writes DEBUG.TXT and ERR.LOG into the current directory, so
// the tests run in a scratch directory of their own, never in the checkout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class ScratchWorkingDirectory : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "harvelt-tests-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) GTEST_FAIL() << "cannot make a scratch directory";
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::filesystem::path dir_, previous_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ScratchWorkingDirectory);

}  // namespace
