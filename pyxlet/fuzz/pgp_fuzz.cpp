// Arbitrary bytes as a reply with quoted armour, split into lines (LF, CR LF
// or a lone CR), through the unquote pass and then the requote pass, as the
// PGP chain does. The first byte, when odd, starts from a prefix learned on
// an earlier pass. Every input must pass without crashing: at most the one
// template line is dropped, a line only loses its prefix (and regains dashes
// for "!"), the learned prefix ends in "> ", and the requote only puts the
// prefix in front of lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.hpp"
#include "pyxlet/prompt/pgp.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> lines = splitLines(text);

  pyxlet::PgpMemory memory;
  if (data[0] & 1) memory = {"AB> ", 3, true};
  const pyxlet::PgpMemory before = memory;

  std::vector<std::string> unquoted;
  {
    pyxlet::PgpUnquote pass(memory);
    size_t dropped = 0;
    for (const std::string& line : lines) {
      auto out = pass.line(line);
      if (!out) {
        ++dropped;
        continue;
      }
      check(out->size() <= line.size());
      // What is left is the end of the line, but for "!" turned to "-".
      const std::string_view tail = std::string_view(line).substr(line.size() - out->size());
      for (size_t i = 0; i < tail.size(); ++i) check(tail[i] == (*out)[i] || (tail[i] == '!' && (*out)[i] == '-'));
      unquoted.push_back(std::move(*out));
    }
    check(dropped <= 1);
  }
  check(memory.firstArmourLine <= unquoted.size() || memory.firstArmourLine == before.firstArmourLine);
  if (!before.prefix.empty()) check(memory.prefix == before.prefix);
  if (!memory.prefix.empty()) check(memory.prefix.ends_with("> "));

  pyxlet::PgpRequote pass(memory);
  for (const std::string& line : unquoted) {
    const std::string out = pass.line(line);
    check(out == line || out == memory.prefix + line);
  }
  return 0;
}
