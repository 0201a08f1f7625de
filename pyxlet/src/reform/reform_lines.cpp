/*
 * Stores all line texts end to end in one buffer, with one 64-bit word per line that combines its
 * start offset and its flags.
 */
#include "pyxlet/reform/reform_lines.hpp"

namespace pyxlet::reform {

MessageLines::MessageLines(const std::vector<Line>& lines) {
  size_t bytes = 0;
  for (const Line& l : lines) bytes += l.text.size();
  reserve(bytes, lines.size());
  for (const Line& l : lines) push_back(l.text, l.rewrap, l.removed, l.startsParagraph);
}

void MessageLines::reserve(size_t bytes, size_t lines) {
  text_.reserve(bytes);
  starts_.reserve(lines);
}

void MessageLines::push_back(std::string_view text, bool rewrap, bool removed, bool startsParagraph) {
  // Must be read before the append: after "abc" and "de", the next line starts at 5, and its flags
  // are or'ed into that number.
  uint64_t start = text_.size();
  if (rewrap) start |= kRewrap;
  if (removed) start |= kRemoved;
  if (startsParagraph) start |= kStartsParagraph;
  starts_.push_back(start);
  text_.append(text);
}

std::vector<Line> MessageLines::toVector() const {
  std::vector<Line> out;
  out.reserve(size());
  for (size_t i = 0; i < size(); ++i) out.push_back(line(i));
  return out;
}

}  // namespace pyxlet::reform
