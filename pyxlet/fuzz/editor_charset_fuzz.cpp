// Arbitrary bytes, taken both as a reply in code page 437 and as what an
// editor wrote back. Shape: the first byte (mod 8, plus 1) is the size of the
// pieces the decoder is fed; the rest is the text.
// Checked for every input:
// - CP437 -> UTF-8 -> CP437 gives the bytes back;
// - decoding in pieces gives what decoding the whole gives;
// - decoding never makes the text longer: each character or kept byte is
//   one byte, and bytes below 128 come out as they went in, in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_target.hpp"
#include "pyxlet/programs/editor_charset.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string lowBytes(std::string_view s) {
  std::string out;
  for (char c : s)
    if (static_cast<uint8_t>(c) < 0x80) out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 8 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string utf8 = pyxlet::cp437ToEditorUtf8(text);
  check(pyxlet::editorUtf8ToCp437(utf8, '?') == text);

  const std::string whole = pyxlet::editorUtf8ToCp437(text, '#');
  pyxlet::EditorUtf8Decoder decoder('#');
  std::string pieces;
  for (size_t i = 0; i < text.size(); i += piece) decoder.feed(text.substr(i, piece), pieces);
  decoder.finish(pieces);
  check(pieces == whole);
  check(whole.size() <= text.size());
  // A low byte is never part of a sequence; "#" is what unknown ones become.
  std::string low = lowBytes(whole), in = lowBytes(text);
  std::string withoutMarks;
  for (char c : low)
    if (c != '#') withoutMarks += c;
  std::string inWithoutMarks;
  for (char c : in)
    if (c != '#') inWithoutMarks += c;
  check(withoutMarks == inWithoutMarks);
  return 0;
}
