// Feeds arbitrary bytes to the key decoder, in UTF-8 and in one-byte
// character sets, and checks every event it gives: a key is a character, a
// key of the keyboard table or a character the code page lacks, a mouse report lies within the cells the decoder can
// name. A NUL byte (never a key) also stands for a pause in the input, so
// timeouts land in the middle of sequences and reports too. No byte gives more
// than one event, so the output stays linear in the input.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "fuzz_target.hpp"
#include "textui/input.hpp"
#include "textui/input_charset.hpp"
#include "textui/keyboard.hpp"
#include "textui/keys.hpp"

namespace {

constexpr int kMaxCell = 100000;  // the decoder caps larger numbers here

const std::set<int>& tableCodes() {
  static const std::set<int> codes = [] {
    std::set<int> out;
    for (const textui::key::KeyRow& row : textui::key::keyRows())
      for (unsigned m = 0; m < 8; ++m)
        if (const int code = textui::key::codeWith(row, m)) out.insert(code);
    return out;
  }();
  return codes;
}

bool wellFormed(const textui::InputEvent& e) {
  using Kind = textui::InputEvent::Kind;
  if (e.kind == Kind::Key)
    return (e.code >= 1 && e.code <= 255) || e.code == textui::key::kUntypable || tableCodes().count(e.code) == 1;
  if (e.kind == Kind::Mouse)
    return e.buttons >= 0 && e.buttons <= 3 && e.row >= 1 && e.row <= kMaxCell && e.col >= 1 &&
           e.col <= kMaxCell;
  return false;  // the decoder never reports a resize
}

void check(const std::vector<textui::InputEvent>& out, size_t& events) {
  for (const auto& e : out)
    if (!wellFormed(e)) std::abort();
  events += out.size();
}

void run(const textui::InputCharset& charset, const uint8_t* data, size_t size) {
  textui::KeyDecoder decoder(charset);
  std::vector<textui::InputEvent> out;
  size_t events = 0;
  for (size_t i = 0; i < size; ++i) {
    decoder.feed(data[i], out);
    if (data[i] == 0) decoder.timeout(out);
    check(out, events);
    out.clear();
  }
  decoder.timeout(out);
  check(out, events);
  if (decoder.holding() || events > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const textui::InputCharset charsets[] = {
      textui::InputCharset{},
      textui::inputCharsetNamed("ISO-8859-1"),
      textui::inputCharsetNamed("KOI8-R"),  // box drawing in the high half
  };
  for (const textui::InputCharset& charset : charsets) run(charset, data, size);
  return 0;
}
