#pragma once
// The reply's lines as the reformat stage holds them: the text of every line
// in one buffer, each line its start offset with its marks in the top
// bits, so that a large reply costs little more than its own size (a string
// per line cost three times it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet::reform {

// One line as a value, for lines made by hand and for comparing.
struct Line {
  std::string text;     // the whole line, trailing spaces removed
  bool rewrap = false;  // may be re-wrapped; else written unchanged
  bool removed = false; // dropped from the reply
  bool startsParagraph = false;  // careful style: a list item, never joined to the line above
};

class MessageLines {
 public:
  MessageLines() = default;
  explicit MessageLines(const std::vector<Line>& lines);

  // Room for `bytes` of text in `lines` lines, so that the buffer is never
  // moved while it fills.
  void reserve(size_t bytes, size_t lines);
  void push_back(std::string_view text, bool rewrap = false, bool removed = false, bool startsParagraph = false);

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  std::string_view text(size_t i) const {
    const size_t b = start(i);
    return {text_.data() + b, end(i) - b};
  }
  // The line's bytes, for a change that keeps its length.
  char* bytes(size_t i) { return text_.data() + start(i); }
  bool rewrap(size_t i) const { return (starts_[i] & kRewrap) != 0; }
  bool removed(size_t i) const { return (starts_[i] & kRemoved) != 0; }
  void setRewrap(size_t i, bool on) { starts_[i] = on ? starts_[i] | kRewrap : starts_[i] & ~kRewrap; }
  void setRemoved(size_t i) { starts_[i] |= kRemoved; }
  bool startsParagraph(size_t i) const { return (starts_[i] & kStartsParagraph) != 0; }

  Line line(size_t i) const { return {std::string(text(i)), rewrap(i), removed(i), startsParagraph(i)}; }
  std::vector<Line> toVector() const;

 private:
  static constexpr uint64_t kRewrap = uint64_t{1} << 63;
  static constexpr uint64_t kRemoved = uint64_t{1} << 62;
  static constexpr uint64_t kStartsParagraph = uint64_t{1} << 61;
  static constexpr uint64_t kOffset = kStartsParagraph - 1;
  size_t start(size_t i) const { return static_cast<size_t>(starts_[i] & kOffset); }
  size_t end(size_t i) const { return i + 1 < starts_.size() ? start(i + 1) : text_.size(); }
  std::string text_;
  std::vector<uint64_t> starts_;
};

}  // namespace pyxlet::reform
