/*
 * Supplies the time of day in hundredths, the date and a monotonic count from the system, a fake
 * clock moved by hand, and a small random generator seeded from a clock. Both clocks keep the time
 * of day below kHundredthsPerDay; the fake one carries any excess into its date through nextDay.
 */
#include "platform/clock.hpp"

#include <time.h>

#include <cerrno>
#include <chrono>

namespace platform {
namespace {

// 24 * 60 * 60 * 100.
constexpr int32_t kHundredthsPerDay = 8640000;

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) return 29;
  // The wrap keeps months just outside the range in the table: 0 reads December, 13 January.
  return kDays[(month - 1 + 12) % 12];
}

Date nextDay(Date d) {
  if (++d.day > daysInMonth(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  d.weekday = dayOfWeek(d.year, d.month, d.day);
  return d;
}

bool localNow(struct tm& out, long& nanoseconds) {
  struct timespec ts;
  if (::clock_gettime(CLOCK_REALTIME, &ts) != 0) return false;
  nanoseconds = ts.tv_nsec;
  time_t secs = ts.tv_sec;
  return ::localtime_r(&secs, &out) != nullptr;
}

// Spreads the seed's bits, so that starts a hundredth apart do not give similar states.
uint64_t splitmix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

int32_t SystemClock::hundredths() const {
  struct tm t;
  long ns = 0;
  if (!localNow(t, ns)) return 0;
  int32_t hs = ((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec) * 100 + static_cast<int32_t>(ns / 10000000);
  // 23:59:60 would give 8640000, one past the last valid value.
  return hs < kHundredthsPerDay ? hs : kHundredthsPerDay - 1;  // a leap second stays in the day
}

Date SystemClock::today() const {
  struct tm t;
  long ns = 0;
  if (!localNow(t, ns)) return Date{};
  return Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

int64_t SystemClock::monotonicMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec left = {ms / 1000, static_cast<long>(ms % 1000) * 1000000};
  // nanosleep stores the unslept time in left, so a signal does not restart the whole wait.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void FakeClock::advanceMs(int64_t ms) {
  if (ms <= 0) return;  // a clock never runs backwards
  ms_ += ms;
  // Keeps the milliseconds short of a full hundredth: three steps of 4 ms add one hundredth and
  // leave 2.
  subHundredthMs_ += ms;
  int64_t hs = hs_ + subHundredthMs_ / 10;
  subHundredthMs_ %= 10;
  while (hs >= kHundredthsPerDay) {
    hs -= kHundredthsPerDay;
    date_ = nextDay(date_);
  }
  hs_ = static_cast<int32_t>(hs);
}

void FakeClock::set(Date date, int32_t hundredths) {
  date_ = date;
  hs_ = hundredths;
  subHundredthMs_ = 0;
}

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

int dayOfWeek(int year, int month, int day) {
  // Sakamoto's method for the proleptic Gregorian calendar.
  static constexpr int kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  // January and February count with the year before, which puts the leap day last. 29 February
  // 2024: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, modulo 7 is 4, Thursday (0 is Sunday).
  if (month < 3) year -= 1;
  int w = (year + year / 4 - year / 100 + year / 400 + kOffset[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

Random Random::seedFromTime(const Clock& clock) {
  Date d = clock.today();
  // The date as yyyymmdd fills the upper half, the time of day the lower.
  uint64_t x = (static_cast<uint64_t>(d.year) * 10000 + d.month * 100 + d.day) << 32;
  x |= static_cast<uint32_t>(clock.hundredths());
  return Random(splitmix64(x));
}

// state_ must not be zero, as the steps below would keep it zero.
uint32_t Random::next() {
  // xorshift64*
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

uint32_t Random::below(uint32_t bound) {
  // Returns without drawing a number, and keeps 0 away from the modulo.
  if (bound <= 1) return 0;
  // Rejects the few values at the bottom that would make some results more
  // likely than others: 2^32 mod bound of them.
  uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
  for (;;) {
    uint32_t r = next();
    // For bound 6 the threshold is 4; the 4294967292 values left divide evenly by 6.
    if (r >= threshold) return r % bound;
  }
}

}  // namespace platform
