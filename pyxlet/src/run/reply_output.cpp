#include "pyxlet/run/reply_output.hpp"

#include "platform/byte_scan.hpp"
#include "platform/clock.hpp"
#include "pyxlet/text/greeting.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

TemplateValues templateValues(const MessageData& m) {
  TemplateValues v{m.addressee, m.firstName, m.lastName, m.subject, std::nullopt};
  if (!m.internetAddress.empty()) v.internetAddress = m.internetAddress;
  return v;
}

// The written lines are read only by the tag line manager's steal, which
// opens in steal mode or in a section that adds a tag line; other runs need
// not keep a second copy of a reply that may be large.
bool linesWanted(RunState& state) { return state.steal || state.section().addTagLine; }

// A large reply is sent on to the disk in pieces of this size while the rest
// is written, so that the fsync of the commit has less left to wait for.
constexpr size_t kWritebackBytes = size_t{4} << 20;

// The reformat stage's passed lines go out in blocks of about this size.
constexpr size_t kBlockBytes = size_t{64} << 10;

}  // namespace

ReplyOutput::ReplyOutput(RunState& state, std::string_view lineEnd)
    : state_(state),
      lineEnd_(lineEnd),
      keepLines_(linesWanted(state)),
      template_(templateValues(state.message)),
      values_(macroValues(state)),
      macros_{values_, state.ui.term.clock(), state.dates, state.section().longDates, lineEnd_},
      context_{template_, state.section().reformat, state.settings.general.rightMargin,
               state.section().highAscii, state.settings.general.highBit, state.programDirectory, macros_,
               {}, {}, &state.trace} {
  context_.chooseGreeting = [this](const std::string& file, std::string& text) {
    platform::Random random = platform::Random::seedFromTime(state_.ui.term.clock());
    chooseGreeting(state_.ui, file, text, state_.greeting, random, macros_, &state_.trace);
  };
  context_.message = [this](std::string_view text) {
    textui::message(state_.ui, text, textui::MessageMode::pressAnyKey(), true);
  };
  begin();
}

void ReplyOutput::begin() {
  out_.reset();
  out_.emplace(state_.messageFile(), state_.env.fileOps);
  state_.lines.clear();
  if (keepLines_) state_.lines.reserve(state_.message.lineCount);
  pending_.clear();
  lineOpen_ = false;
  unsent_ = 0;
  block_.clear();
  holding_ = false;
  midLine_ = false;
}

void ReplyOutput::print(std::string piece, bool lineEnd, std::string_view end) {
  flushPending();
  printPiece(piece, lineEnd, end);
}

void ReplyOutput::printLine(std::string& line, std::string_view end) {
  flushPending();
  printPiece(line, true, end);
}

void ReplyOutput::printPiece(std::string& piece, bool lineEnd, std::string_view end) {
  // A "/n" that the greeting's macros break a line with ends it as this
  // line ends (the reply keeps its convention).
  macros_.lineEnd = end.empty() ? std::string_view(lineEnd_) : end;
  midLine_ = !lineEnd;
  const bool written = state_.replyWriter.processInPlace(piece, context_, lineEnd);
  if (written) {
    send(piece);
    if (keepLines_) pending_ += piece;
  }
  // A line whose last piece is left out still ends when an earlier piece of
  // it (a continuation line's prefix) was written.
  if (!lineEnd) {
    lineOpen_ = lineOpen_ || written;
    return;
  }
  if (!written && !lineOpen_) return;
  lineOpen_ = false;
  send(end);
  if (!keepLines_) return;
  state_.lines.push_back({0, false, std::move(pending_)});
  pending_.clear();
}

void ReplyOutput::send(std::string_view bytes) {
  out_->write(bytes);
  unsent_ += bytes.size();
  if (unsent_ >= kWritebackBytes) {
    out_->startWriteback();
    unsent_ = 0;
  }
}

void ReplyOutput::printUnchanged(std::string_view lines) {
  flushPending();
  sendUnchanged(lines);
}

void ReplyOutput::sendUnchanged(std::string_view lines) {
  send(lines);
  if (!keepLines_) return;
  platform::forEachLine(lines,
                        [&](std::string_view line) { state_.lines.push_back({0, false, std::string(line)}); });
}

void ReplyOutput::write(std::string_view text, bool lineEnd) {
  if (!lineEnd) {
    if (holding_) flushPending();  // more than one piece before the end: each goes by itself
    held_.assign(text);
    holding_ = true;
    return;
  }
  if (!midLine_) {
    const size_t mark = block_.size();
    if (holding_) block_ += held_;
    block_ += text;
    block_ += lineEnd_;
    const std::string_view line = std::string_view(block_).substr(mark);
    if (state_.replyWriter.unchangedRun(line, context_) == line.size()) {
      state_.replyWriter.passUnchanged();
      holding_ = false;
      if (block_.size() >= kBlockBytes) flushBlock();
      return;
    }
    block_.resize(mark);
  }
  flushPending();
  std::string piece(text);
  printPiece(piece, true, lineEnd_);
}

void ReplyOutput::flushBlock() {
  if (block_.empty()) return;
  sendUnchanged(block_);
  block_.clear();
}

void ReplyOutput::flushPending() {
  flushBlock();
  if (!holding_) return;
  holding_ = false;
  printPiece(held_, false, lineEnd_);
}

void ReplyOutput::restart() { begin(); }

void ReplyOutput::commit() {
  flushPending();
  if (keepLines_ && !pending_.empty()) state_.lines.push_back({0, false, std::move(pending_)});
  pending_.clear();
  // The rename of the commit is the one moment the reply changes.
  ReplyChange change(state_.marker, state_.messageFile());
  if (!out_->ok() || !out_->commit()) runtimeError(state_, out_->error());
}

}  // namespace pyxlet
