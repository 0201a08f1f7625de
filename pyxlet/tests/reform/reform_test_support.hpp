#pragma once
// A stand-in for the reply line writer: it keeps what the reformatter writes,
// a write without line end shown as the text followed by "|".
#include <string>
#include <string_view>
#include <vector>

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
inline std::vector<Line> marked(const std::vector<std::string>& rows) {
  std::vector<Line> lines;
  for (const std::string& r : rows) {
    Line l;
    l.rewrap = !r.empty() && r[0] == '~';
    l.removed = !r.empty() && r[0] == '-';
    l.text = r.empty() ? r : r.substr(1);
    lines.push_back(l);
  }
  return lines;
}

}  // namespace pyxlet::reform::testing
