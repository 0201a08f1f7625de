// The harvester writes DEBUG.TXT and ERR.LOG into the current directory, so
// the tests run in a scratch directory of their own, never in the checkout.
#include <gtest/gtest.h>

#include <memory>

#include "platform/testing/temp_dir.hpp"

namespace {

class ScratchWorkingDirectory : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<platform::test::TempDir>(platform::test::TempDir::Cwd::Enter);
  }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<platform::test::TempDir> dir_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ScratchWorkingDirectory);

}  // namespace
