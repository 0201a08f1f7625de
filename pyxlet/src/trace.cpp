/*
 * Keeps a text of the calls now open, each as "/name free-memory", for example "/A 1000/B 990".
 * enter notes the text's length before it appends and leave cuts back to that length, so the two
 * must be paired, innermost first.
 */
#include "pyxlet/trace.hpp"

#include <time.h>
#include <unistd.h>

namespace pyxlet {

Trace::Trace(std::function<long long()> freeMemory)
    : freeMemory_(std::move(freeMemory)), recent_(kFreeMemoryAgeMs) {}

long long Trace::freeMemory() {
  if (freeMemory_) return freeMemory_();
  // The coarse clock is read without a system call.
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return recent_.get(static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, freeMemoryBytes);
}

void Trace::enter(std::string_view name) {
  starts_.push_back(text_.size());
  text_ += '/';
  text_ += name;
  text_ += ' ';
  const long long free = freeMemory();
  // The number is turned into text again only when it has changed; the empty check covers the
  // first call.
  if (free != shownFree_ || shownFreeText_.empty()) {
    shownFree_ = free;
    shownFreeText_ = std::to_string(free);
  }
  text_ += shownFreeText_;
}

void Trace::leave() {
  if (starts_.empty()) {
    text_.clear();
    return;
  }
  text_.resize(starts_.back());
  starts_.pop_back();
}

long long freeMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<long long>(pages) * size;
}

}  // namespace pyxlet
