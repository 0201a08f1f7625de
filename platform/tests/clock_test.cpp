/*
 * Checks weekday calculation, a clock that tests can set and advance, the system clock and a
 * seeded random generator. Dates carry a weekday counted from Sunday as 0, and the time of day is
 * in hundredths of a second since midnight, while advances and sleeps are given in milliseconds.
 * The fake clock keeps a separate running total of milliseconds that setting the date does not
 * touch. The generator meets the clock in the last test, where the time supplies the seed.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace platform {
namespace {

TEST(Clock, DayOfWeek) {
  struct Row {
    int y, m, d, weekday;
  };
  // The 1900 and 2100 rows fall just after a February of 28 days, since a century year is a leap
  // year only when 400 divides it.
  const Row rows[] = {
      {1980, 1, 1, 2},  {2000, 1, 1, 6},   {2000, 2, 29, 2}, {1900, 3, 1, 4},
      {2024, 2, 29, 4}, {2023, 12, 31, 0}, {1999, 12, 31, 5}, {2100, 3, 1, 1},
  };
  for (const auto& r : rows) EXPECT_EQ(dayOfWeek(r.y, r.m, r.d), r.weekday) << r.y << "-" << r.m << "-" << r.d;
}

TEST(Clock, FakeClockWrapsIntoTheNextDay) {
  struct Row {
    Date start;
    int32_t hs;
    int64_t advance;
    Date date;
    int32_t hsAfter;
  };
  // A day has 8640000 hundredths and one hundredth is 10 ms. In the second row 8639950 + 200 =
  // 8640150, which leaves 150 on the next day; in the row for whole days the extra 5 ms are too
  // few to show.
  const Row rows[] = {
      {{2024, 3, 15, 5}, 100, 1990, {2024, 3, 15, 5}, 299},
      {{2024, 3, 15, 5}, 8639950, 2000, {2024, 3, 16, 6}, 150},       // 23:59:59.50 + 2 s
      {{2023, 2, 28, 2}, 8639999, 10, {2023, 3, 1, 3}, 0},             // not a leap year
      {{2024, 2, 28, 3}, 8639999, 10, {2024, 2, 29, 4}, 0},            // leap year
      {{1900, 2, 28, 3}, 8639999, 10, {1900, 3, 1, 4}, 0},             // century, not leap
      {{2000, 2, 28, 1}, 8639999, 10, {2000, 2, 29, 2}, 0},            // 400 years, leap
      {{2023, 12, 31, 0}, 8600000, 400000, {2024, 1, 1, 1}, 0},        // year end
      {{2024, 4, 30, 2}, 0, 86400000LL * 2 + 5, {2024, 5, 2, 4}, 0},   // whole days
      {{2024, 1, 31, 3}, 0, 86400000LL * 366, {2025, 1, 31, 5}, 0},
  };
  for (const auto& r : rows) {
    FakeClock c(r.start, r.hs);
    c.advanceMs(r.advance);
    Date d = c.today();
    EXPECT_EQ(d.year, r.date.year) << r.start.year << "-" << r.start.month << "-" << r.start.day;
    EXPECT_EQ(d.month, r.date.month);
    EXPECT_EQ(d.day, r.date.day);
    EXPECT_EQ(d.weekday, r.date.weekday);
    EXPECT_EQ(c.hundredths(), r.hsAfter);
    // The monotonic count is the sum of the advances and does not start again at midnight.
    EXPECT_EQ(c.monotonicMs(), r.advance);
  }
}

TEST(Clock, FakeClockKeepsMillisecondRemainders) {
  FakeClock c(Date{}, 0);
  // One sleep of 3 ms is less than a hundredth. Ten of them make 30 ms and so 3 hundredths;
  // dropping the remainder at each call would leave 0.
  for (int i = 0; i < 10; ++i) c.sleepMs(3);
  EXPECT_EQ(c.hundredths(), 3);
  EXPECT_EQ(c.monotonicMs(), 30);
  c.advanceMs(-100);  // ignored
  EXPECT_EQ(c.monotonicMs(), 30);
  // Setting the date and time leaves the monotonic count at 30, so the next sleep of 10 ms brings
  // it to 40.
  c.set(Date{1999, 12, 31, 5}, 8639999);
  c.sleepMs(10);
  EXPECT_EQ(c.today().year, 2000);
  EXPECT_EQ(c.monotonicMs(), 40);
}

TEST(Clock, SystemClockAgreesWithTheLibrary) {
  SystemClock& c = static_cast<SystemClock&>(systemClock());
  std::time_t now = std::time(nullptr);
  std::tm t;
  localtime_r(&now, &t);
  Date d = c.today();
  int32_t hs = c.hundredths();
  // The library and the clock are read one after the other, so near midnight the day could turn
  // between the readings.
  if (t.tm_hour == 23 && t.tm_min == 59 && t.tm_sec >= 58) GTEST_SKIP() << "too close to midnight";
  EXPECT_EQ(d.year, t.tm_year + 1900);
  EXPECT_EQ(d.month, t.tm_mon + 1);
  EXPECT_EQ(d.day, t.tm_mday);
  EXPECT_EQ(d.weekday, t.tm_wday);
  EXPECT_EQ(d.weekday, dayOfWeek(d.year, d.month, d.day));
  // The library time has whole seconds only and was read first, hence the margin of one second
  // below and two above.
  int32_t expected = ((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec) * 100;
  EXPECT_GE(hs, expected - 100);
  EXPECT_LT(hs, expected + 200);
  int64_t before = c.monotonicMs();
  c.sleepMs(20);
  EXPECT_GE(c.monotonicMs() - before, 20);
}

TEST(Random, DeterministicAndInRange) {
  Random a(42), b(42), zero(0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
  EXPECT_NE(zero.next(), 0u);  // a zero seed is not a stuck generator
  for (uint32_t bound : {1u, 2u, 3u, 7u, 1000u, 0x80000001u, 0xFFFFFFFFu})
    for (int i = 0; i < 1000; ++i) ASSERT_LT(a.below(bound), bound);
  EXPECT_EQ(a.below(0), 0u);

  // Roughly uniform: each of 10 buckets within 10% of its share.
  std::vector<int> counts(10);
  // The fair share is 10000 a bucket. The seed is fixed, so the counts are the same in every run.
  for (int i = 0; i < 100000; ++i) ++counts[a.below(10)];
  for (int c : counts) {
    EXPECT_GT(c, 9000);
    EXPECT_LT(c, 11000);
  }
}

TEST(Random, SeedFromTime) {
  FakeClock c(Date{2024, 5, 1, 3}, 4500000);
  Random a = Random::seedFromTime(c), b = Random::seedFromTime(c);
  EXPECT_EQ(a.next(), b.next());
  c.advanceMs(10);
  Random later = Random::seedFromTime(c);
  // A new clock at the starting time gives the first seed again; the other one is 10 ms, a single
  // hundredth, later and must already differ.
  Random again = Random::seedFromTime(FakeClock(Date{2024, 5, 1, 3}, 4500000));
  EXPECT_NE(later.next(), again.next());
}

}  // namespace
}  // namespace platform
