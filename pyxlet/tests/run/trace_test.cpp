#include "pyxlet/run/trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// The text as the error trap reads it at each point of a run: elements
// entered, left (by return and by exception) and entered again, each with
// the figure of its own entry.
TEST(Trace, TextAtEachPointOfNestedCalls) {
  long long memory = 900;
  Trace trace([&] { return memory; });
  std::vector<std::pair<std::string, std::string>> seen;  // point, text
  auto note = [&](const char* point) { seen.emplace_back(point, trace.text()); };
  {
    TraceGuard main(trace, "Main2");
    memory = 800;
    for (int line = 0; line < 3; ++line) {
      TraceGuard writer(trace, "PrntNr2");
      if (line == 1) note("in the second line");
      memory -= 10;
    }
    note("after the lines");
    try {
      TraceGuard stage(trace, "CopyMessage");
      TraceGuard inner(trace, "HighAscii");
      note("deepest");
      throw 1;
    } catch (int) {
      note("after the exception");
    }
    TraceGuard again(trace, "Log");
    note("entered again");
  }
  note("at the end");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"in the second line", "/Main2 900/PrntNr2 790"},
      {"after the lines", "/Main2 900"},
      {"deepest", "/Main2 900/CopyMessage 770/HighAscii 770"},
      {"after the exception", "/Main2 900"},
      {"entered again", "/Main2 900/Log 770"},
      {"at the end", ""},
  };
  EXPECT_EQ(seen, expected);
}

// An exception that carries no trace of its own is placed by the guards it
// unwinds: the fault text is the trace where the unwinding began, until the
// run enters or leaves a procedure normally again.
TEST(Trace, FaultTextKeepsWhereTheLastExceptionWasThrown) {
  Trace trace([] { return 5LL; });
  std::vector<std::pair<std::string, std::string>> seen;  // point, fault text
  auto note = [&](const char* point) { seen.emplace_back(point, trace.faultText()); };
  note("nothing thrown yet");
  try {
    TraceGuard main(trace, "Main1");
    try {
      TraceGuard stage(trace, "Reform1");
      try {
        TraceGuard inner(trace, "PrntNr2");
        throw 1;
      } catch (int) {
        note("caught one level up");
      }
      note("still in the catching procedure");
    } catch (int) {
    }
    { TraceGuard next(trace, "TagLine"); }
    note("after a normal call");
    TraceGuard shell(trace, "Shell2Editor");
    TraceGuard child(trace, "DOSShell");
    throw 3;
  } catch (int) {
  }
  note("the whole run unwound");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"nothing thrown yet", ""},
      {"caught one level up", "/Main1 5/Reform1 5/PrntNr2 5"},
      {"still in the catching procedure", "/Main1 5/Reform1 5/PrntNr2 5"},
      {"after a normal call", "/Main1 5"},
      {"the whole run unwound", "/Main1 5/Shell2Editor 5/DOSShell 5"},
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace pyxlet
