#pragma once
// Second half of the reformat stage: quoted paragraphs broken into shark teeth
// are joined by their quote prefix and wrapped again at the right margin, the
// prefix repeated on every line; lines marked unchanged are copied and removed
// lines dropped.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/reform/reform_classify.hpp"

namespace pyxlet::reform {

// Where the output lines go (the reply line writer in the pipeline). A
// continuation line arrives in two calls: its prefix without line end, then
// the rest with it.
class LineWriter {
 public:
  virtual ~LineWriter() = default;
  virtual void write(std::string_view text, bool lineEnd) = 0;
  // Everything written so far is void; the message is written again from its
  // first line (a paragraph was too big to join).
  virtual void restart() = 0;
};

// A change made to a line in place: the high-ASCII transliteration, the long
// dates. An empty function changes nothing.
using LineRewrite = std::function<void(std::string&)>;

// The longest joined paragraph; a paragraph that grows past it is too big, and
// the whole message is written unchanged.
inline constexpr size_t kParagraphLimit = size_t{1} << 20;
inline constexpr std::string_view kTooBigText = "Text Block too big to reformat";

struct WrapOptions {
  int rightMargin = 72;
  LineRewrite transliterate;  // every line, before wrapping (the high-ASCII rendering)
  // Unchanged lines and joined paragraphs; set only when the section asks for
  // long dates, so that short dates are not even looked at otherwise.
  LineRewrite changeDates;
  // Called when a paragraph is too big, before the message is written again
  // (the caller beeps and shows kTooBigText).
  std::function<void()> tooBig;
  size_t paragraphLimit = kParagraphLimit;
  ReformStyle style = ReformStyle::Documented;
};

struct WrapResult {
  bool tooBig = false;
};

// Copies a quoter's initials into a continuation line that has spaces where
// the line above has them and its ">" in the same column.
void alignQuotes(MessageLines& lines);

// Alignment, transliteration and the paragraph loop over the classified lines.
WrapResult rewrapMessage(MessageLines& lines, const WrapOptions& options, LineWriter& out);

// Breaks one joined text, which begins with `prefix` when that is not empty,
// into lines at the right margin and writes them.
void breakLine(std::string text, std::string prefix, const WrapOptions& options, LineWriter& out);

// The careful style's line breaker: every line, the prefix included, holds at
// most the right margin and is filled as far as that allows; a word is never
// split, and one longer than the line stands alone after the prefix. With an
// empty prefix, the text's own quote prefix (if it begins with one) is taken.
void breakLineCareful(std::string text, std::string prefix, const WrapOptions& options, LineWriter& out);

}  // namespace pyxlet::reform
