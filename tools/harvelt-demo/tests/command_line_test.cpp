/*
 * Checks which alternative of the returned variant each argument list selects. A bad form comes
 * back as a UsageError value, so no test expects an exception.
 */
#include "harvelt_demo/command_line.hpp"

#include <gtest/gtest.h>

namespace harvelt_demo {
namespace {

TEST(CommandLine, DemoAndBenchForms) {
  auto demo = parseCommandLine({"demo", "out"});
  // Must be fatal, since std::get on the wrong alternative throws.
  ASSERT_TRUE(std::holds_alternative<DemoCommand>(demo));
  EXPECT_EQ(std::get<DemoCommand>(demo).dir, "out");

  auto defaults = parseCommandLine({"bench", "b"});
  ASSERT_TRUE(std::holds_alternative<BenchCommand>(defaults));
  EXPECT_EQ(std::get<BenchCommand>(defaults).size.msgs, 100000u);
  EXPECT_EQ(std::get<BenchCommand>(defaults).size.jam, 100000u);

  // The options come in the opposite order to the fields, and an explicit 0 has to replace the
  // default of 100000.
  auto sized = parseCommandLine({"bench", "b", "--jam", "5", "--msgs", "0"});
  ASSERT_TRUE(std::holds_alternative<BenchCommand>(sized));
  EXPECT_EQ(std::get<BenchCommand>(sized).size.msgs, 0u);
  EXPECT_EQ(std::get<BenchCommand>(sized).size.jam, 5u);
}

TEST(CommandLine, BadFormsAreUsageErrors) {
  // The number rows cover a missing value, trailing text after valid digits, a minus sign and a
  // value too large for 32 bits.
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"demo"},
      {"demo", ""},
      {"demo", "a", "b"},
      {"serve", "a"},
      {"bench", "b", "--msgs"},
      {"bench", "b", "--msgs", "12x"},
      {"bench", "b", "--msgs", "-1"},
      {"bench", "b", "--msgs", "99999999999"},
      {"bench", "b", "--files", "3"},
  };
  for (const auto& args : rows) {
    std::string joined;
    // Brackets make empty arguments visible: "demo" with an empty directory is traced as [demo][].
    for (const auto& a : args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    EXPECT_TRUE(std::holds_alternative<UsageError>(parseCommandLine(args)));
  }
}

}  // namespace
}  // namespace harvelt_demo
