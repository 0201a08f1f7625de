#pragma once
// Stand-ins for the reply line writer: one keeps what the reformatter writes,
// a write without line end shown as the text followed by "|"; the other keeps
// plain lines. And a whole reply run as the stage runs it (built-in keep list,
// classification, boxes, re-wrap).
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/reform/reform_classify.hpp"
#include "pyxlet/reform/reform_patterns.hpp"
#include "pyxlet/reform/reform_wrap.hpp"

namespace pyxlet::reform::testing {

class RecordingWriter : public LineWriter {
 public:
  void write(std::string_view text, bool lineEnd) override {
    out += text;
    out += lineEnd ? "\n" : "|";
  }
  void restart() override {
    out.clear();
    ++restarts;
  }
  std::string out;
  int restarts = 0;
};

// Lines in the notation of the tables: "~" may be re-wrapped, "=" unchanged,
// "-" removed, then the text.
inline MessageLines marked(const std::vector<std::string>& rows) {
  std::vector<Line> lines;
  for (const std::string& r : rows) {
    Line l;
    l.rewrap = !r.empty() && r[0] == '~';
    l.removed = !r.empty() && r[0] == '-';
    l.text = r.empty() ? r : r.substr(1);
    lines.push_back(l);
  }
  return MessageLines(lines);
}

// A writer of plain lines: a prefix written without line end joins its line.
class PlainWriter : public LineWriter {
 public:
  void write(std::string_view text, bool lineEnd) override {
    part += text;
    if (!lineEnd) return;
    lines.push_back(part);
    part.clear();
  }
  void restart() override { lines.clear(); }
  std::vector<std::string> lines;
  std::string part;
};

inline std::vector<std::string> reformed(std::vector<std::string> reply, ReformStyle style,
                                         int margin = 72) {
  MessageInfo info;
  info.rightMargin = margin;
  info.style = style;
  Classified c = classifyLines(std::move(reply), builtInKeepPatterns(), info);
  markBoxes(c.lines);
  WrapOptions o;
  o.rightMargin = margin;
  o.style = style;
  PlainWriter w;
  rewrapMessage(c.lines, o, w);
  return w.lines;
}

inline std::vector<std::string> careful(std::vector<std::string> reply, int margin = 72) {
  return reformed(std::move(reply), ReformStyle::Careful, margin);
}

}  // namespace pyxlet::reform::testing
