#pragma once
// The careful style run over a whole reply as the stage runs it (built-in
// keep list, classification, boxes, re-wrap), its output as plain lines.
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/reform/reform_classify.hpp"
#include "pyxlet/reform/reform_patterns.hpp"
#include "pyxlet/reform/reform_wrap.hpp"

namespace pyxlet::reform::testing {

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
