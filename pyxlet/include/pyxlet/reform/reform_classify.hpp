#pragma once
// First half of the reformat stage: which lines of the reply may be re-wrapped,
// which are written as they are (kludges, tear and origin lines, tag lines,
// forwarded headers, the template line, protected blocks, boxes, encoded
// data, the user's patterns), and which are dropped.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/reform/reform_lines.hpp"
#include "pyxlet/reform/reform_patterns.hpp"

namespace pyxlet::reform {

// How broken paragraphs are found and re-wrapped: by the documented rules, or
// by the careful ones (a quote prefix is only what a quoter writes; tables,
// code, lists, signatures and tail lines are kept; every line fits the margin).
enum class ReformStyle { Documented, Careful };

// What the classification reads of the run: the template tokens' values found
// by the message scan, and the right margin of the section.
struct MessageInfo {
  std::string addressee, firstName, lastName, subject, sectionLabel;
  int rightMargin = 72;
  ReformStyle style = ReformStyle::Documented;
};

struct Classified {
  MessageLines lines;
  bool sawTearOrOrigin = false;  // the reply already has a tail: clear the no-tail flag
};

// The classification pass over the message lines, in the order of the rules
// of info.style, a line at a time as they are read; keep and info must
// outlive it.
class LineClassifier {
 public:
  // The rules of one style, carried from line to line.
  struct Rules {
    virtual ~Rules() = default;
    virtual void classify(Line& line) = 0;
    virtual bool sawTearOrOrigin() const = 0;
  };

  LineClassifier(const std::vector<Pattern>& keep, const MessageInfo& info);
  ~LineClassifier();
  // Room for a message of `bytes` in `lines` lines (an estimate is enough).
  void reserve(size_t bytes, size_t lines) { out_.lines.reserve(bytes, lines); }
  // The next line: made as it is kept (the caller's buffer may change) and added.
  void add(std::string& line);
  Classified finish();

 private:
  std::unique_ptr<Rules> rules_;
  Line current_;
  Classified out_;
};

// The same over a whole message.
Classified classifyLines(std::vector<std::string> message, const std::vector<Pattern>& keep,
                         const MessageInfo& info);

// Boxes drawn with one of the seven box character sets, whose bottom corners
// stand exactly below the top ones, are written unchanged.
void markBoxes(MessageLines& lines);

// Flags the lines that match the remove list and returns their count. A removed
// line is never part of a re-wrapped paragraph.
size_t markRemoved(MessageLines& lines, const std::vector<Pattern>& remove);

// The notice for removed lines (" 1 line removed...", " 3 lines removed..."),
// empty when none were removed. The caller beeps and shows it in a box.
std::string removedNotice(size_t count);

}  // namespace pyxlet::reform
