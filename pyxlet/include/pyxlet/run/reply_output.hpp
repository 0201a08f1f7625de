#pragma once
// The new reply as the copy and reformat stages write it: every piece goes
// through the run's reply line writer (tokens, greeting, high characters)
// into a crash-safe rewrite of the message file, which is renamed over the
// message once complete. The written lines become the run's message lines
// when a later stage can read them (the tag line manager's steal).
#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "pyxlet/text/macros.hpp"
#include "pyxlet/reform/reform_wrap.hpp"
#include "pyxlet/text/reply_writer.hpp"
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

class ReplyOutput : public reform::LineWriter {
 public:
  // lineEnd: what the reformat stage's pieces end a line with.
  ReplyOutput(RunState& state, std::string_view lineEnd);
  ReplyOutput(const ReplyOutput&) = delete;
  ReplyOutput& operator=(const ReplyOutput&) = delete;

  // One call of the line writer: the piece is processed and, unless it is
  // left out, written; when the line ends here `end` follows it (the copy
  // stage passes each line's own end, "" for a last line without one).
  void print(std::string piece, bool lineEnd, std::string_view end);
  // The same for a whole line processed where it is (the copy stage's
  // buffer, which the caller reuses for the next line).
  void printLine(std::string& line, std::string_view end);

  // Whole lines, each with its end, that the line writer passes as they are
  // and has counted already: written as they stand.
  void printUnchanged(std::string_view lines);
  const ReplyWriterContext& context() const { return context_; }

  // False once a write of the rewrite failed (commit then reports it).
  bool ok() const { return out_->ok(); }

  // The reformat stage's pieces. A whole line that the line writer passes as
  // it is joins a block of such lines, written in one piece; any other line
  // goes through the writer piece by piece, as it came.
  void write(std::string_view text, bool lineEnd) override;
  // The rewrite so far is abandoned and a new one begun.
  void restart() override;
  // Renames the new reply over the message; a failure is a run-time error.
  void commit();

 private:
  void begin();
  // The block of passed lines and a continuation line's held prefix go out.
  void flushBlock();
  void flushPending();
  void sendUnchanged(std::string_view lines);
  void printPiece(std::string& piece, bool lineEnd, std::string_view end);
  // Writes bytes to the new reply, starting the write-back every kWritebackBytes.
  void send(std::string_view bytes);
  RunState& state_;
  std::string lineEnd_;
  bool keepLines_;
  size_t unsent_ = 0;  // bytes written since the last start of the write-back
  std::string pending_;  // the line being written, for the run's message lines
  bool lineOpen_ = false;  // a piece of the line being written went out
  std::string block_;      // whole lines that the writer passed, not yet sent
  std::string held_;       // the first piece of a line whose rest is still to come
  bool holding_ = false;
  bool midLine_ = false;   // a piece without end went through the writer
  std::optional<platform::AtomicWriter> out_;
  // What the line writer reads of the run, made once.
  TemplateValues template_;
  MacroValues values_;  // for the greeting line's macros
  ExpandContext macros_;
  ReplyWriterContext context_;
};

}  // namespace pyxlet
