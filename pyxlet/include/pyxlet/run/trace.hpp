#pragma once
// The procedure trace: the "/"-separated list of the named procedures that
// are running, each with the free memory at its entry. A guard appends its
// element on entry and removes it on every way out, exceptions included, so
// the text always says where the run is.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet {

// What the trace shows as free memory: the physical memory the system has
// free (available pages times the page size), 0 when it cannot tell.
long long freeMemoryBytes();

// A reading taken again only when the last one is older than maxAgeMs. The
// reply line writer enters the trace once a line: reading the system's free
// memory each time (a system call) was two fifths of a large reply's copy
// stage, and the figure does not change within milliseconds.
class RecentReading {
 public:
  explicit RecentReading(int64_t maxAgeMs) : maxAgeMs_(maxAgeMs) {}
  // The value at nowMs: the last reading, or read() when that one is too old
  // (or the clock went back).
  template <class Read>
  long long get(int64_t nowMs, Read&& read) {
    if (!have_ || nowMs - takenMs_ >= maxAgeMs_ || nowMs < takenMs_) {
      value_ = read();
      takenMs_ = nowMs;
      have_ = true;
    }
    return value_;
  }

 private:
  int64_t maxAgeMs_;
  bool have_ = false;
  int64_t takenMs_ = 0;
  long long value_ = 0;
};
constexpr int64_t kFreeMemoryAgeMs = 10;

class Trace {
 public:
  // freeMemory: bytes of memory the system can still give; by default
  // freeMemoryBytes, read at most every kFreeMemoryAgeMs (see RecentReading).
  explicit Trace(std::function<long long()> freeMemory = {});
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  // Appends "/" + name + " " + free memory. Only the name and the figure are
  // kept (the text is made when it is read, since a line writer enters once a
  // line): name must live as long as the element, as the callers' literals do.
  void enter(std::string_view name);
  // Removes the last element. unwinding: an exception is leaving the
  // procedure; the first such leave keeps the trace as it stood.
  void leave(bool unwinding = false);
  const std::string& text() const;
  // The trace as it stood where the guards last began to be unwound by an
  // exception, from then until a procedure is entered or left normally
  // again; else the text. A failure that carries no trace of its own (memory
  // exhausted) is reported with it.
  const std::string& faultText() const;

 private:
  struct Element {
    std::string_view name;
    long long free;
  };
  long long freeMemory();
  static void makeText(const std::vector<Element>& elements, std::string& out);
  std::function<long long()> freeMemory_;  // empty: the system's, through recent_
  RecentReading recent_;
  std::vector<Element> elements_;
  std::vector<Element> thrownAt_;  // the elements where the unwinding began
  bool unwound_ = false;           // thrownAt_ holds the latest unwinding's start
  mutable std::string text_;       // made by text() and faultText()
};

class TraceGuard {
 public:
  TraceGuard(Trace& trace, std::string_view name) : trace_(trace), uncaught_(std::uncaught_exceptions()) {
    trace_.enter(name);
  }
  ~TraceGuard() { trace_.leave(std::uncaught_exceptions() > uncaught_); }
  TraceGuard(const TraceGuard&) = delete;
  TraceGuard& operator=(const TraceGuard&) = delete;

 private:
  Trace& trace_;
  int uncaught_;
};

}  // namespace pyxlet
