#pragma once
// The reply line writer: every line of the reply passes through it on its
// way into the reply file. It transliterates high characters, removes the
// template tokens that the mail reader's template put in, puts a greeting in
// place of "@HELLO=", and leaves out lines that the tokens leave empty.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pyxlet/text/macros.hpp"

namespace pyxlet {

class Trace;

// The values of the template line, as the scan of the reply read them.
struct TemplateValues {
  std::string addressee;
  std::string firstName;
  std::string lastName;
  std::string subject;
  // The Internet address that followed "~TO" when the addressee came from it.
  std::optional<std::string> internetAddress;
};

// What the writer needs from the run besides the line.
struct ReplyWriterContext {
  const TemplateValues& values;
  bool reformat = false;  // REFORMAT= of the section
  int rightMargin = 72;
  bool highAsciiAllowed = true;  // HIGHASCII= of the section
  std::string_view highBit;
  std::string_view programDirectory;  // ends in a separator
  ExpandContext& macros;              // for the line that held "@HELLO="
  // The greeting chooser: given the greeting file and the default text, it
  // leaves the chosen line (unexpanded) or an empty text in the text.
  std::function<void(const std::string& file, std::string& text)> chooseGreeting;
  // A message box (the text uses "|" as line break).
  std::function<void(std::string_view text)> message;
  Trace* trace = nullptr;  // records "PrntNr2" while a line is processed
};

inline constexpr std::string_view kDefaultHello = "Hi @F,";
inline constexpr std::string_view kGreetingFileMissing = "Sorry, can't find greeting file :|";

// The token processing of one line, or of a piece of it: quotedBefore when
// the pieces already written of the same output line hold a ">", which makes
// every token of this piece quoted text. True when the piece is still to be
// written: false when a token step left it empty.
bool processTokens(std::string& line, ReplyWriterContext& context, bool quotedBefore = false);

// The writer's run-long state, to compare two writers.
struct ReplyWriterState {
  int16_t calls = 0;
  bool forwarded = false;
  bool firstRule = false;
  bool secondRule = false;
  bool previousEmpty = false;
  bool openQuoted = false;
  bool operator==(const ReplyWriterState&) const = default;
};

// The writer with its run-long state (never reset during a run).
class ReplyLineWriter {
 public:
  // The bytes of the leading whole lines of `lines` (each with its end) that
  // processInPlace would now pass on as they are, one after the other,
  // without looking at anything else (no message, no greeting, no trace):
  // lines without any byte that a rule of the writer starts from (in the
  // reformat stage also not empty). 0 while such a rule could still apply to
  // every line (the first two calls).
  size_t unchangedRun(std::string_view lines, const ReplyWriterContext& context) const;
  // The calls for the lines of such a run: past the first two, only that
  // they happened matters, so the count is not needed. The last line was not
  // empty: the reformat stage's runs hold none, the copy stage never asks.
  void passUnchanged() {
    calls_ = kCountedCalls;
    openQuoted_ = false;
    previousEmpty_ = false;
  }
  ReplyWriterState state() const {
    return {calls_, forwarded_, firstRule_, secondRule_, previousEmpty_, openQuoted_};
  }

  // The line as it is to be written, or nothing when it is left out. A line
  // may come in pieces (the re-wrap writes a continuation line's prefix
  // first): lineEnd is false for every piece but the last, and whether a
  // token is quoted is decided on the whole output line.
  std::optional<std::string> process(std::string line, ReplyWriterContext& context, bool lineEnd = true);
  // The same on the line in place: true when it is to be written.
  bool processInPlace(std::string& line, ReplyWriterContext& context, bool lineEnd = true);

 private:
  // The calls are counted up to the first one that the " ," rule of the
  // first two no longer concerns.
  static constexpr int16_t kCountedCalls = 3;
  bool writeRules(std::string& line, ReplyWriterContext& context, bool quotedBefore);
  int16_t calls_ = 0;
  bool forwarded_ = false;
  bool firstRule_ = false;
  bool secondRule_ = false;
  bool previousEmpty_ = false;
  bool openQuoted_ = false;  // the written pieces of the open output line hold a ">"
};

}  // namespace pyxlet
