/*
 * Pins how Status and Result report an outcome: success has error 0, and a failure has a nonzero
 * errno value, with EIO used when no reason was given. A table covers Status alone, then Result is
 * checked with a copyable value, with failures and with a move-only value.
 */
#include "platform/result.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace platform {
namespace {

TEST(Result, AFailureAlwaysCarriesAnError) {
  struct Row {
    const char* name;
    Status status;
    bool ok;
    int error;
  };
  // The order matters: ENOSPC is captured before errno is cleared, and the "errno 0" row calls
  // fromErrno() afterwards, so it gets EIO.
  errno = ENOSPC;
  const Status fromErrno = Status::fromErrno();
  errno = 0;
  const Row rows[] = {
      {"success", Status(), true, 0},
      {"failure", Status::failure(EACCES), false, EACCES},
      {"failure without a reason", Status::failure(0), false, EIO},
      {"taken from errno", fromErrno, false, ENOSPC},
      {"errno 0", Status::fromErrno(), false, EIO},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.status.ok(), r.ok) << r.name;
    EXPECT_EQ(static_cast<bool>(r.status), r.ok) << r.name;
    EXPECT_EQ(r.status.error(), r.error) << r.name;
  }
}

TEST(Result, HoldsAValueOrTheErrorOfItsFailure) {
  Result<std::string> value(std::string("text"));
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "text");
  EXPECT_EQ(value->size(), 4u);
  EXPECT_EQ(value.error(), 0);
  EXPECT_TRUE(value.status().ok());

  const Result<std::string> failed = Result<std::string>::failure(ENOENT);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), ENOENT);
  EXPECT_EQ(failed.status().error(), ENOENT);
  EXPECT_EQ(failed.value_or("none"), "none");

  // A successful status never makes a result that claims success without a value.
  const Result<int> fromSuccess{Status()};
  EXPECT_FALSE(fromSuccess);
  EXPECT_EQ(fromSuccess.error(), EIO);
}

TEST(Result, AMoveOnlyValueMovesOut) {
  Result<std::unique_ptr<int>> r(std::make_unique<int>(7));
  // A unique_ptr cannot be copied, so the result must be an rvalue here for its value to move out.
  std::unique_ptr<int> p = *std::move(r);
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, 7);
  // What take() returns is tested before its value: *kept is the pointer, **kept the 8.
  auto kept = Result<std::unique_ptr<int>>(std::make_unique<int>(8)).take();
  ASSERT_TRUE(kept && *kept);
  EXPECT_EQ(**kept, 8);
}

}  // namespace
}  // namespace platform
