#include "pyxlet/trace.hpp"

#include <gtest/gtest.h>

namespace pyxlet {
namespace {

// A reading is taken again only once the last one is maxAgeMs old; each step
// moves the fake clock and says which reading the trace then shows.
TEST(RecentReading, ReadsAgainOnlyWhenTheLastReadingIsOld) {
  int64_t now = 1000;
  long long next = 100;
  int reads = 0;
  RecentReading reading(10);
  struct Step {
    const char* name;
    int64_t at;
    long long expected;
    int readsSoFar;
  };
  const Step steps[] = {
      {"first use reads", 1000, 100, 1},
      {"same moment", 1000, 100, 1},
      {"9 ms later", 1009, 100, 1},
      {"10 ms later", 1010, 101, 2},
      {"just after", 1011, 101, 2},
      {"clock went back", 900, 102, 3},
      {"long after", 5000, 103, 4},
  };
  for (const Step& s : steps) {
    now = s.at;
    EXPECT_EQ(reading.get(now, [&] { ++reads; return next++; }), s.expected) << s.name;
    EXPECT_EQ(reads, s.readsSoFar) << s.name;
  }
}

TEST(Trace, EachElementCarriesTheReadingAtItsEntry) {
  long long memory = 500;
  Trace trace([&] { return memory; });
  {
    TraceGuard a(trace, "Main1");
    memory = 400;
    TraceGuard b(trace, "Run1");
    EXPECT_EQ(trace.text(), "/Main1 500/Run1 400");
  }
  EXPECT_EQ(trace.text(), "");
}

}  // namespace
}  // namespace pyxlet
