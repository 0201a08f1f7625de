// The reformat stage at its paragraph limit, in both styles (the checks:
// reform_check.hpp).
//
// Input shape: byte 0 picks the right margin (40 + b % 40); byte 1 the case:
//   bit 7 clear  the message as given, under a limit of (b & 0x7f) * 8 bytes,
//                so that small inputs reach it;
//   bit 7 set    the message stretched to around a power of two from 8 KiB to
//                1 MiB (8192 << (b % 8) plus -7..+8 bytes from bits 3-6; 1 MiB
//                is the real limit), under the real limit: long lines, long
//                paragraphs and a paragraph a few bytes either side of it.
// The rest is up to three parts separated by "\x1a\x1a": the message, the
// user's keep patterns, the remove patterns.
//
// What must hold besides: a limit that stops the join writes the message as
// it stands; one that does not stop it changes nothing against no limit at
// all; and a limit that stops it also stops it at half the size.
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "reform_check.hpp"

using namespace pyxlet::reform;
using namespace pyxlet::reform::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int margin = 40 + data[0] % 40;
  const bool large = data[1] & 0x80;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto parts = pyxfuzz::splitParts(rest, "\x1a\x1a", 3);
  const size_t length = (size_t{8192} << (data[1] % 8)) + ((data[1] >> 3) & 0x0f) - 7;
  const std::string message = large ? pyxfuzz::stretch(parts[0], length) : std::string(parts[0]);
  const size_t limit = large ? kParagraphLimit : size_t{data[1] & 0x7fu} * 8;
  for (const ReformStyle style : {ReformStyle::Documented, ReformStyle::Careful}) {
    const Stage stage =
        classify(message, parts.size() > 1 ? parts[1] : "", parts.size() > 2 ? parts[2] : "", margin, style);

    bool tooBig = false, unlimitedTooBig = false;
    const std::string atLimit = rewrap(stage, message, margin, limit, tooBig);
    const std::string unlimited = rewrap(stage, message, margin, SIZE_MAX, unlimitedTooBig);
    check(!unlimitedTooBig);
    check(atLimit == (tooBig ? unchanged(stage) : unlimited));
    if (tooBig && !large) {
      bool halfTooBig = false;
      (void)rewrap(stage, message, margin, limit / 2, halfTooBig);
      check(halfTooBig);
    }
  }
  return 0;
}
