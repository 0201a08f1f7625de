// Any bytes through the reformat stage: classification, the box and remove
// passes, and re-wrapping.
//
// Input shape: byte 0 picks the right margin (40 + b % 40) and, with bit 7,
// stretches the message to 300 000 bytes (long lines and paragraphs); the
// rest is up to three parts separated by "\x1a\x1a": the message, the user's
// keep patterns, the remove patterns (pattern file lines).
//
// What must hold: every message line is classified; the output stays within
// a bound of the input (no runaway breaking); with no room to join any
// paragraph the whole message comes out unchanged, removed lines dropped
// (or, when no paragraph joins two lines, as it did with room).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxlet/reform_classify.hpp"
#include "pyxlet/reform_patterns.hpp"
#include "pyxlet/reform_wrap.hpp"

namespace {

using namespace pyxlet::reform;

void check(bool ok) {
  if (!ok) std::abort();
}

// Lines ended by CR LF, LF or a lone CR.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(pos, end - pos));
    pos = end;
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (pos < text.size()) {
      ++pos;
    }
  }
  return out;
}

std::vector<Pattern> patterns(std::string_view text) {
  std::vector<Pattern> out;
  for (const std::string& l : splitLines(text)) {
    Pattern p;
    if (parsePatternLine(l, p)) out.push_back(p);
  }
  return out;
}

class Collect : public LineWriter {
 public:
  void write(std::string_view text, bool lineEnd) override {
    out += text;
    if (lineEnd) out += '\n';
  }
  void restart() override { out.clear(); }
  std::string out;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto options = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto parts = pyxfuzz::splitParts(rest, "\x1a\x1a", 3);
  const std::string message =
      (options & 0x80) ? pyxfuzz::stretch(parts[0], 300000) : std::string(parts[0]);
  const std::vector<Pattern> remove = patterns(parts.size() > 2 ? parts[2] : "");
  std::vector<Pattern> keep = patterns(parts.size() > 1 ? parts[1] : "");
  keep.insert(keep.end(), remove.begin(), remove.end());
  keep.insert(keep.end(), builtInKeepPatterns().begin(), builtInKeepPatterns().end());

  MessageInfo info{"Ann Smith", "Ann", "Smith", "Hello", "ENGLISH", 40 + options % 40};
  const std::vector<std::string> lines = splitLines(message);
  Classified c = classifyLines(lines, keep, info);
  check(c.lines.size() == lines.size());
  for (size_t i = 0; i < lines.size(); ++i) check(c.lines[i].text.size() <= lines[i].size());
  markBoxes(c.lines);
  markRemoved(c.lines, remove);

  WrapOptions o;
  o.rightMargin = info.rightMargin;
  std::vector<Line> copy = c.lines;
  Collect wrapped;
  rewrapMessage(copy, o, wrapped);
  // Each output line takes at least one character of the text, plus a prefix
  // of at most 40 and its line end.
  check(wrapped.out.size() <= (message.size() + lines.size() + 1) * 43);

  // No paragraph may join: when any tried to, everything is written as it
  // stands after alignment; when none did, the limit changed nothing.
  std::vector<Line> unchanged = c.lines;
  alignQuotes(unchanged);
  std::string expected;
  for (const Line& l : unchanged) {
    if (l.removed) continue;
    std::string t = l.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    expected += t + '\n';
  }
  o.paragraphLimit = 0;
  Collect limited;
  const WrapResult r = rewrapMessage(c.lines, o, limited);
  check(limited.out == (r.tooBig ? expected : wrapped.out));
  return 0;
}
