#pragma once
// The procedure trace: the "/"-separated list of the named procedures that
// are running, each with the free memory at its entry. A guard appends its
// element on entry and removes it on every way out, exceptions included, so
// the text always says where the run is.
#include <functional>
#include <string>
#include <string_view>

namespace pyxlet {

class Trace {
 public:
  // freeMemory: bytes of memory the system can still give (see freeMemoryBytes).
  explicit Trace(std::function<long long()> freeMemory = {});
  void enter(std::string_view name);  // appends "/" + name + " " + free memory
  void leave();                       // removes the last element
  const std::string& text() const { return text_; }

 private:
  std::function<long long()> freeMemory_;
  std::string text_;
};

// What the trace shows as free memory: the physical memory the system has
// free (available pages times the page size), 0 when it cannot tell.
long long freeMemoryBytes();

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
