#include "pyxlet/trace.hpp"

#include <time.h>
#include <unistd.h>

namespace pyxlet {

Trace::Trace(std::function<long long()> freeMemory) : freeMemory_(std::move(freeMemory)) {
  if (!freeMemory_) {
    // The coarse clock is read without a system call.
    auto coarseMs = [] {
      timespec ts{};
      ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
      return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    };
    freeMemory_ = RecentReading(freeMemoryBytes, coarseMs, kFreeMemoryAgeMs);
  }
}

void Trace::enter(std::string_view name) {
  text_ += '/';
  text_ += name;
  text_ += ' ';
  const long long free = freeMemory_();
  if (free != shownFree_ || shownFreeText_.empty()) {
    shownFree_ = free;
    shownFreeText_ = std::to_string(free);
  }
  text_ += shownFreeText_;
}

void Trace::leave() {
  const size_t slash = text_.rfind('/');
  text_.erase(slash == std::string::npos ? 0 : slash);
}

long long RecentReading::operator()() {
  const int64_t now = nowMs_();
  if (!have_ || now - takenMs_ >= maxAgeMs_ || now < takenMs_) {
    value_ = read_();
    takenMs_ = now;
    have_ = true;
  }
  return value_;
}

long long freeMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<long long>(pages) * size;
}

}  // namespace pyxlet
