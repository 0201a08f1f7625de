#include "pyxlet/run/trace.hpp"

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
  unwound_ = false;
  elements_.push_back({name, freeMemory()});
}

void Trace::leave(bool unwinding) {
  if (unwinding && !unwound_) thrownAt_ = elements_;
  unwound_ = unwinding;
  if (!elements_.empty()) elements_.pop_back();
}

void Trace::makeText(const std::vector<Element>& elements, std::string& out) {
  out.clear();
  for (const Element& e : elements) {
    out += '/';
    out += e.name;
    out += ' ';
    out += std::to_string(e.free);
  }
}

const std::string& Trace::text() const {
  makeText(elements_, text_);
  return text_;
}

const std::string& Trace::faultText() const {
  makeText(unwound_ ? thrownAt_ : elements_, text_);
  return text_;
}

long long freeMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<long long>(pages) * size;
}

}  // namespace pyxlet
