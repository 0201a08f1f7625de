#pragma once
// Time of day, calendar and a pseudo-random generator, injectable for tests.
#include <cstdint>

namespace platform {

struct Date {
  int year = 1980;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 2;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Hundredths of a second since midnight, 0 .. 8639999.
  virtual int32_t hundredths() const = 0;
  virtual Date today() const = 0;
  // Monotonic milliseconds, for elapsed times that must not jump.
  virtual int64_t monotonicMs() const = 0;
  // Lets time pass: the real clock sleeps, a fake one advances.
  virtual void sleepMs(int ms) = 0;
};

class SystemClock final : public Clock {
 public:
  int32_t hundredths() const override;
  Date today() const override;
  int64_t monotonicMs() const override;
  void sleepMs(int ms) override;
};

// A clock that only moves when told to (sleepMs or advance); wraps at midnight
// into the next day.
class FakeClock final : public Clock {
 public:
  FakeClock(Date date, int32_t hundredths) : date_(date), hs_(hundredths) {}
  int32_t hundredths() const override { return hs_; }
  Date today() const override { return date_; }
  int64_t monotonicMs() const override { return ms_; }
  void sleepMs(int ms) override { advanceMs(ms); }
  // Moves the clock on by ms (>= 0; a negative step is ignored), across
  // midnight into the following days as needed.
  void advanceMs(int64_t ms);
  // Puts the clock at another date and time (the monotonic count goes on).
  void set(Date date, int32_t hundredths);

 private:
  Date date_;
  int32_t hs_;
  int64_t ms_ = 0;
  int64_t subHundredthMs_ = 0;
};

Clock& systemClock();

// Day of week (0 Sunday) of a Gregorian date.
int dayOfWeek(int year, int month, int day);

// A small deterministic generator; seedFromTime uses the time of day, as the
// DOS programs did with RANDOMIZE TIMER.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : state_(seed ? seed : 1) {}
  static Random seedFromTime(const Clock& clock);
  uint32_t next();
  // Uniform in [0, bound) for bound > 0.
  uint32_t below(uint32_t bound);

 private:
  uint64_t state_;
};

}  // namespace platform
