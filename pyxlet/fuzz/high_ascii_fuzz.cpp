// Arbitrary bytes as one reply line. Shape: the first byte is the HIGHBIT=
// text (byte 0 means an empty setting); the rest is the line.
// Checked for every input:
// - the result holds no byte above 127;
// - bytes below 128 come out as they went in, in order, each high byte
//   becoming one to three characters;
// - a line without high bytes is returned unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_target.hpp"
#include "pyxlet/text/high_ascii.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string highBit = data[0] ? std::string(1, static_cast<char>(data[0])) : std::string();
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string line(in);
  pyxlet::applyHighAscii(line, false, highBit);

  size_t high = 0, at = 0;
  for (char c : line) check(static_cast<uint8_t>(c) < 128);
  for (char c : in) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 128) {
      check(at < line.size() && line[at] == c);
      ++at;
    } else {
      const std::string_view r = pyxlet::highAsciiReplacement(code);
      const size_t n = r.empty() ? 1 : r.size();
      check(n <= 3 && line.compare(at, n, r.empty() ? std::string(1, pyxlet::highBitCharacter(highBit)) : std::string(r)) == 0);
      at += n;
      ++high;
    }
  }
  check(at == line.size());
  if (high == 0) check(line == in);

  std::string allowed(in);
  pyxlet::applyHighAscii(allowed, true, highBit);
  check(allowed == in);
  return 0;
}
