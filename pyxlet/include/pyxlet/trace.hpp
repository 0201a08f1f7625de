#pragma once
// The procedure trace: the "/"-separated list of the named procedures that
// are running, each with the free memory at its entry. A guard appends its
// element on entry and removes it on every way out, exceptions included, so
// the text always says where the run is.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pyxlet {

class Trace {
 public:
  // freeMemory: bytes of memory the system can still give; by default
  // freeMemoryBytes, read at most every kFreeMemoryAgeMs (see RecentReading).
  explicit Trace(std::function<long long()> freeMemory = {});
  void enter(std::string_view name);  // appends "/" + name + " " + free memory
  void leave();                       // removes the last element
  const std::string& text() const { return text_; }

 private:
  std::function<long long()> freeMemory_;
  std::string text_;
  long long shownFree_ = 0;     // the last figure written, and its text
  std::string shownFreeText_;
};

// What the trace shows as free memory: the physical memory the system has
// free (available pages times the page size), 0 when it cannot tell.
long long freeMemoryBytes();

// A reading taken again only when the last one is older than maxAgeMs. The
// reply line writer enters the trace once a line: reading the system's free
// memory each time (a system call) was two fifths of a large reply's copy
// stage, and the figure does not change within milliseconds.
class RecentReading {
 public:
  RecentReading(std::function<long long()> read, std::function<int64_t()> nowMs, int64_t maxAgeMs)
      : read_(std::move(read)), nowMs_(std::move(nowMs)), maxAgeMs_(maxAgeMs) {}
  long long operator()();

 private:
  std::function<long long()> read_;
  std::function<int64_t()> nowMs_;
  int64_t maxAgeMs_;
  bool have_ = false;
  int64_t takenMs_ = 0;
  long long value_ = 0;
};
constexpr int64_t kFreeMemoryAgeMs = 10;

class TraceGuard {
 public:
  TraceGuard(Trace& trace, std::string_view name) : trace_(trace) { trace_.enter(name); }
  ~TraceGuard() { trace_.leave(); }
  TraceGuard(const TraceGuard&) = delete;
  TraceGuard& operator=(const TraceGuard&) = delete;

 private:
  Trace& trace_;
};

}  // namespace pyxlet
