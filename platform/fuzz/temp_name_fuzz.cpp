// Reads the input as a directory entry's name and as the parts of a
// temporary's name, and checks:
// - a name that rewriteTempOwner accepts is the one rewriteTempName makes of
//   its base, that pid and the counter after its last "-" (so the sweep only
//   ever takes names the writer can make);
// - every name the writer makes from a base of at least one byte, a pid from
//   1 to INT_MAX and any counter gives that pid back, whatever the base holds
//   (dots, dashes, digits, ".tmp").
// Shape: the whole input is the name of the first check; for the second, its
// first four bytes are the pid (little-endian, bit 31 cleared, 0 made 1), the
// next four the counter, the rest the base.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_target.hpp"
#include "platform/temp_sweep.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  if (const long owner = platform::rewriteTempOwner(name); owner != 0) {
    check(owner > 0 && owner <= INT_MAX);
    const std::string_view stem = name.substr(0, name.size() - 4);  // without ".tmp"
    const size_t dash = stem.rfind('-');
    check(dash != std::string_view::npos);
    const unsigned long n = std::strtoul(std::string(stem.substr(dash + 1)).c_str(), nullptr, 10);
    const std::string pidPart = "." + std::to_string(owner);
    check(dash > pidPart.size() && stem.substr(dash - pidPart.size(), pidPart.size()) == pidPart);
    const std::string_view base = stem.substr(1, dash - pidPart.size() - 1);
    check(platform::rewriteTempName(base, owner, static_cast<unsigned>(n)) == name);
  }
  if (size > 8) {
    long pid = static_cast<long>(le32(data) & 0x7FFFFFFFu);
    if (pid == 0) pid = 1;
    const unsigned n = le32(data + 4);
    const std::string_view base = name.substr(8);
    check(platform::rewriteTempOwner(platform::rewriteTempName(base, pid, n)) == pid);
  }
  return 0;
}
