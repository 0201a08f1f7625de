#pragma once
// What the two reformat targets share: the stage run from memory (the
// message, the user's keep and remove patterns) and the checks that hold for
// every message: every line is classified; the output stays within a bound of
// the input (no runaway breaking); a paragraph never outgrows its message, so
// a message smaller than the paragraph limit is never too big; and with no
// room to join any paragraph the whole message comes out unchanged, removed
// lines dropped (or, when no paragraph joins two lines, as it did with room).
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "pyxlet/reform/reform_classify.hpp"
#include "pyxlet/reform/reform_patterns.hpp"
#include "pyxlet/reform/reform_wrap.hpp"

namespace pyxlet::reform::fuzzing {

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view l : pyxfuzz::textLines(text)) out.emplace_back(l);
  return out;
}

inline std::vector<Pattern> patterns(std::string_view text) {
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
  void restart() override {
    out.clear();
    ++restarts;
  }
  std::string out;
  int restarts = 0;
};

// The message classified and marked, ready for rewrapMessage.
struct Stage {
  MessageLines lines;
  size_t inputLines = 0;
  ReformStyle style = ReformStyle::Documented;
};

inline Stage classify(const std::string& message, std::string_view keepText, std::string_view removeText,
                      int rightMargin, ReformStyle style = ReformStyle::Documented) {
  const std::vector<Pattern> remove = patterns(removeText);
  std::vector<Pattern> keep = patterns(keepText);
  keep.insert(keep.end(), remove.begin(), remove.end());
  keep.insert(keep.end(), builtInKeepPatterns().begin(), builtInKeepPatterns().end());
  MessageInfo info{"Ann Smith", "Ann", "Smith", "Hello", "ENGLISH", rightMargin};
  info.style = style;
  const std::vector<std::string> lines = splitLines(message);
  Classified c = classifyLines(lines, keep, info);
  check(c.lines.size() == lines.size());
  for (size_t i = 0; i < lines.size(); ++i) check(c.lines.text(i).size() <= lines[i].size());
  markBoxes(c.lines);
  markRemoved(c.lines, remove);
  return {std::move(c.lines), lines.size(), style};
}

// Re-wraps a copy of the stage's lines with the given paragraph limit and
// checks what holds for any limit; `tooBig` tells whether the limit stopped it.
inline std::string rewrap(const Stage& stage, const std::string& message, int rightMargin, size_t limit,
                          bool& tooBig) {
  WrapOptions o;
  o.rightMargin = rightMargin;
  o.paragraphLimit = limit;
  o.style = stage.style;
  int calls = 0;
  o.tooBig = [&calls] { ++calls; };
  MessageLines copy = stage.lines;
  Collect out;
  tooBig = rewrapMessage(copy, o, out).tooBig;
  check(calls == (tooBig ? 1 : 0) && out.restarts == calls);
  // A joined paragraph holds no more than the lines it joins.
  if (message.size() < limit) check(!tooBig);
  // Each output line takes at least one character of the text, plus a prefix
  // of at most 40 and its line end.
  check(out.out.size() <= (message.size() + stage.inputLines + 1) * 43);
  return std::move(out.out);
}

// The message as it comes out when nothing may join: aligned, removed lines
// dropped, trailing blanks cut.
inline std::string unchanged(const Stage& stage) {
  MessageLines lines = stage.lines;
  alignQuotes(lines);
  std::string expected;
  for (const Line& l : lines.toVector()) {
    if (l.removed) continue;
    std::string t = l.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    expected += t + '\n';
  }
  return expected;
}

}  // namespace pyxlet::reform::fuzzing
