// Any bytes through the reformat stage: classification, the box and remove
// passes, and re-wrapping, in both styles (the checks: reform_check.hpp).
//
// Input shape: byte 0 picks the right margin (40 + b % 40); the rest is up to
// three parts separated by "\x1a\x1a": the message, the user's keep patterns,
// the remove patterns (pattern file lines). Messages at the paragraph limit's
// size are reform_limits_fuzz's.
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "reform_check.hpp"

using namespace pyxlet::reform;
using namespace pyxlet::reform::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int margin = 40 + data[0] % 40;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto parts = pyxfuzz::splitParts(rest, "\x1a\x1a", 3);
  const std::string message(parts[0]);
  for (const ReformStyle style : {ReformStyle::Documented, ReformStyle::Careful}) {
    const Stage stage =
        classify(message, parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parts[2] : "", margin, style);

    bool tooBig = false;
    const std::string wrapped = rewrap(stage, message, margin, kParagraphLimit, tooBig);
    // No paragraph may join: when any tried to, everything is written as it
    // stands after alignment; when none did, the limit changed nothing.
    bool stopped = false;
    const std::string limited = rewrap(stage, message, margin, 0, stopped);
    check(limited == (stopped ? unchanged(stage) : wrapped));
  }
  return 0;
}
