// Feeds arbitrary bytes to the key decoder and checks that every event it
// gives is well formed. A NUL byte (never a key) also stands for a pause in
// the input, so timeouts land in the middle of sequences too.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "textui/input.hpp"

namespace {

bool wellFormed(const textui::InputEvent& e) {
  using Kind = textui::InputEvent::Kind;
  if (e.kind == Kind::Key)
    return (e.code >= 1 && e.code <= 255) || (e.code % 256 == 0 && e.code >= 256 && e.code <= 255 * 256);
  if (e.kind == Kind::Mouse) return e.buttons >= 0 && e.buttons <= 3 && e.row >= 1 && e.col >= 1;
  return false;  // the decoder never reports a resize
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  textui::KeyDecoder decoder;
  std::vector<textui::InputEvent> out;
  for (size_t i = 0; i < size; ++i) {
    decoder.feed(data[i], out);
    if (data[i] == 0) decoder.timeout(out);
    for (const auto& e : out)
      if (!wellFormed(e)) std::abort();
    out.clear();
  }
  decoder.timeout(out);
  for (const auto& e : out)
    if (!wellFormed(e)) std::abort();
  if (decoder.holding()) std::abort();
  return 0;
}
