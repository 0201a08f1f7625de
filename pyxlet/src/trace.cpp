#include "pyxlet/trace.hpp"

#include <unistd.h>

namespace pyxlet {

Trace::Trace(std::function<long long()> freeMemory) : freeMemory_(std::move(freeMemory)) {
  if (!freeMemory_) freeMemory_ = freeMemoryBytes;
}

void Trace::enter(std::string_view name) {
  text_ += '/';
  text_ += name;
  text_ += ' ';
  text_ += std::to_string(freeMemory_());
}

void Trace::leave() {
  const size_t slash = text_.rfind('/');
  text_.erase(slash == std::string::npos ? 0 : slash);
}

long long freeMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<long long>(pages) * size;
}

}  // namespace pyxlet
