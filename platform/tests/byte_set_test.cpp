#include <gtest/gtest.h>

#include <string>

#include "platform/byte_scan.hpp"

namespace platform {
namespace {

// The set holds eight bytes: a ninth is refused, and neither the eight
// bytes nor the count move; a search never finds the refused byte.
TEST(ByteSet, AddStopsAtEightBytes) {
  ByteSet set;
  const std::string eight = "abcdefgh";
  for (char c : eight) EXPECT_TRUE(set.add(c)) << c;
  EXPECT_FALSE(set.add('z'));
  EXPECT_FALSE(set.add('y'));
  EXPECT_EQ(set.count, 8u);
  EXPECT_FALSE(set.high);
  EXPECT_EQ(std::string(set.bytes, set.count), eight);
  EXPECT_EQ(findAnyOf("zzzyyy", set), 6u);
  EXPECT_EQ(findAnyOf("zzh", set), 2u);
}

}  // namespace
}  // namespace platform
