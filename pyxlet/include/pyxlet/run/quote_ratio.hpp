#pragma once
// Quote statistics after editing: how much of the reply is quoted text,
// shown as three numbers and a bar so that an over-quoted reply is noticed
// before it is sent.
//
// Counting, line by line (a line's length is its bytes without the line end):
// - a blank line (empty or only spaces) is skipped;
// - a line whose first ">" stands in columns 1 to 10 is quoted;
// - any other line is text, except a kludge (first byte 1), a tear line
//   beginning "--- Mar" and an origin line beginning " * Ori", which are not
//   counted at all.
// The ratio is quoted characters x 100 / (quoted + text characters), whole
// numbers; with no characters, or a ratio of 0, nothing is shown.
//
// The counters are 32-bit, as the rules give them. A reply too large for
// them (more than 2 GiB of counted text) is counted up to the line that
// would make a character counter overflow and no further: the statistics
// then describe the reply's first 2 GiB, and nothing wraps or fails.
#include <cstdint>
#include <string>
#include <string_view>

#include "textui/ui.hpp"

namespace pyxlet {

struct QuoteCounts {
  int32_t quotedLines = 0;
  int32_t quotedChars = 0;
  int32_t textLines = 0;
  int32_t textChars = 0;
  bool operator==(const QuoteCounts&) const = default;
};

enum class QuoteLineKind { Blank, Quoted, Text, NotCounted };

// The kind of a line from its first bytes (the first 10 are enough) and
// whether the whole line is blank.
QuoteLineKind quoteLineKind(std::string_view head, bool blank);

// 0 to 100; 0 when nothing was counted.
int quoteRatioOf(const QuoteCounts& counts);

// Counts the lines of a text fed in pieces of any size; a huge line costs no
// more memory than a short one. Line ends: CR LF, LF or a lone CR.
class QuoteCounter {
 public:
  static constexpr size_t kHead = 10;

  // Counting starts from the given counts (of a text counted before).
  explicit QuoteCounter(QuoteCounts start = {}) : counts_(start) {}
  void feed(std::string_view bytes);
  // Counts a last line without a line end.
  void finish();
  const QuoteCounts& counts() const { return counts_; }
  // True once a counter could take no more: later input is not counted.
  bool full() const { return full_; }

 private:
  void endLine();
  QuoteCounts counts_;
  std::string head_;
  uint64_t length_ = 0;
  bool blank_ = true;
  bool afterCr_ = false;  // the last byte was a CR: an LF now ends no line
  bool full_ = false;
};

// What counting the message file found.
struct QuoteFileCount {
  bool exists = false;
  int error = 0;  // errno of a failed read (the counts are then partial)
  QuoteCounts counts;
};
QuoteFileCount countQuotes(std::string_view messageFile);

// The statistics screen for counts already made: the message box with its
// lines and the bar at row 16, columns 15 to 64, coloured by the ratio
// (colour false for COLOR=NO: 15 on 7); with blind support the reading aids
// and a key wait, otherwise 3 seconds or a key, which is dropped. The current
// colours are 7 on 0 afterwards. Nothing is shown for a ratio of 0.
void showQuoteRatio(textui::Ui& ui, const QuoteCounts& counts, bool colour);

// The whole step after editing (SHOWQUOTERATIO=YES): nothing when the
// message file no longer exists. Returns 0, or the errno of a failed read,
// for the caller's run-time error; nothing is shown then.
int quoteRatio(textui::Ui& ui, std::string_view messageFile, bool colour);

}  // namespace pyxlet
