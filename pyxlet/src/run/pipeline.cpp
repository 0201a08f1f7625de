#include "pyxlet/run/pipeline.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "pyxlet/address/address_run.hpp"
#include "pyxlet/text/dates.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/line_copy.hpp"
#include "pyxlet/log/mail_log.hpp"
#include "pyxlet/run/message_scan.hpp"
#include "pyxlet/prompt/ask_ref_run.hpp"
#include "pyxlet/prompt/pgp_chain.hpp"
#include "pyxlet/programs/programs.hpp"
#include "pyxlet/run/quote_ratio.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/reform/reform_stage.hpp"
#include "pyxlet/run/reply_output.hpp"
#include "pyxlet/tags/tag_manager_run.hpp"
#include "pyxlet/programs/shell.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kSubjectGt =
    "There is a '>' character in the Subject|Formatting will be unpredictable.";

// QUORV.BAK becomes the message as it is now, before the message is
// replaced: a second name for the same file where the file system allows
// it, else a copy. The message itself is never without its name.
void keepBackup(RunState& state) {
  const auto reply = platform::resolveExisting(state.messageFile());
  if (!reply) runtimeError(state, ENOENT);
  raiseOnFailure(state, platform::deleteFile(kBackupFile));
  const std::string backup = platform::resolveForCreate(kBackupFile);
  if (::link(reply->c_str(), backup.c_str()) == 0) return;
  raiseOnFailure(state, platform::copyFile(platform::CopyMode::Replace, *reply, backup));
}

void beepAndShow(RunState& state, std::string_view text) {
  textui::beep(state.ui);
  textui::message(state.ui, text, textui::MessageMode::show(), false);
}

// The reformat stage: the message classified and re-wrapped by the
// reformatter, every piece written through the reply line writer (which
// drops the template line). The new reply takes the line end of the reply's
// first line.
void reform1(RunState& state) {
  TraceGuard guard(state.trace, "Reform1");
  createTempFile(state);
  platform::LineEnd lineEnd = platform::LineEnd::None;
  // The reply is read as it is classified, into the classifier's one buffer.
  const reform::LineFeed feed = [&](reform::LineClassifier& classifier) {
    auto reader = platform::LineReader::open(state.messageFile());
    if (!reader) runtimeError(state, reader.error());
    struct stat st {};
    if (::stat(state.messageFile().c_str(), &st) == 0 && st.st_size > 0)
      classifier.reserve(static_cast<size_t>(st.st_size), state.message.lineCount);
    std::string line;  // one buffer for every line read
    bool first = true;
    while (reader->next(line)) {
      if (first) lineEnd = reader->lastEnd();
      first = false;
      classifier.add(line);
    }
    if (reader->failed()) runtimeError(state, reader->error());
    if (lineEnd == platform::LineEnd::None) lineEnd = platform::LineEnd::CrLf;
    keepBackup(state);
  };

  const Section& section = state.section();
  const MessageData& m = state.message;
  reform::MessageInfo info{m.addressee, m.firstName, m.lastName, m.subject, m.sectionLabel,
                           state.settings.general.rightMargin};
  if (state.settings.general.carefulReformat) info.style = reform::ReformStyle::Careful;
  reform::WrapOptions options;
  if (!section.highAscii)
    options.transliterate = [&](std::string& line) { applyHighAscii(line, false, state.settings.general.highBit); };
  if (section.longDates) options.changeDates = [&](std::string& line) { changeDates(line, state.dates, true); };
  options.tooBig = [&] { beepAndShow(state, reform::kTooBigText); };
  reform::StageHooks hooks;
  hooks.removed = [&](const std::string& notice) { beepAndShow(state, notice); };
  // The new reply ends its lines as the reply's first line ends, which is
  // known once the reply is read: the output is opened at its first write.
  std::optional<ReplyOutput> out;
  auto output = [&]() -> ReplyOutput& {
    if (!out) out.emplace(state, platform::lineEndText(lineEnd));
    return *out;
  };
  struct OpenedAtFirstWrite : reform::LineWriter {
    std::function<ReplyOutput&()> output;
    void write(std::string_view text, bool end) override { output().write(text, end); }
    void restart() override { output().restart(); }
  } late;
  late.output = output;
  const reform::StageResult result =
      reform::reformMessage(feed, info, state.programDirectory, options, hooks, late);
  if (result.sawTearOrOrigin) state.message.noTail = false;
  output().commit();
}

void copyStage(RunState& state) {
  createTempFile(state);
  copyMessage(state);
}

void reformatOrCopy(RunState& state) {
  if (state.section().reformat)
    reform1(state);
  else
    copyStage(state);
}

// Signature and tag line go onto the end of the reply.
void signatureAndTagLine(RunState& state) {
  ReplyChange change(state.marker, state.messageFile());
  tagLineStep(state);
}

void editorStep(RunState& state) {
  state.editorRan = true;  // from here a cancel that the user did not ask for keeps a rescue copy
  shell2Editor(state);
}

[[noreturn]] void stealAndCancel(RunState& state, bool clearStuff) {
  createTempFile(state);
  copyMessage(state);
  signatureAndTagLine(state);  // the tag line manager in steal mode
  if (clearStuff) state.stuffKeyboard = false;
  cancel(state);
}

}  // namespace

void loadDateNames(RunState& state) {
  Section& section = state.section();
  dayName(0, state.dates, section.datesFile, state.programDirectory);
  monthName(0, state.dates, section.datesFile, state.programDirectory);
}

void run1(RunState& state) {
  TraceGuard guard(state.trace, "Run1");
  auto reader = platform::LineReader::open(state.messageFile());
  if (!reader) runtimeError(state, reader.error());
  ScanHooks hooks;
  hooks.internetAddress = [&](std::string_view address, MessageData& data) {
    lookUpInternetAddressee(state, address, data);
  };
  hooks.subjectHasGt = [&] { textui::message(state.ui, kSubjectGt, textui::MessageMode::pressAnyKey(), true); };
  MessageScan scan(state.message, state.settings.sections, hooks);
  scan.feedFrom(*reader);
  if (reader->failed()) runtimeError(state, reader->error());
  scan.finish();
  loadDateNames(state);
  applyPgpRule(state.settings, state.message);
}

void copyMessage(RunState& state) {
  TraceGuard guard(state.trace, "CopyMessage");
  auto reader = platform::LineReader::open(state.messageFile());
  if (!reader) runtimeError(state, reader.error());
  keepBackup(state);
  // Each line keeps its own line end; a last line without one stays without.
  ReplyOutput out(state, "\r\n");
  const bool longDates = state.section().longDates;
  struct Target : CopyTarget {
    RunState& state;
    ReplyOutput& out;
    bool longDates;
    Target(RunState& s, ReplyOutput& o, bool l) : state(s), out(o), longDates(l) {}
    void line(std::string& line, std::string_view end) override {
      if (longDates) changeDates(line, state.dates, true);
      out.printLine(line, end);
    }
    void unchanged(std::string_view lines) override { out.printUnchanged(lines); }
    bool ok() const override { return out.ok(); }
  } target(state, out, longDates);
  // The dates are rewritten before the writer sees a line: line by line then.
  copyLines(*reader, state.replyWriter, out.context(), target, !longDates);
  if (reader->failed()) runtimeError(state, reader->error());
  out.commit();
}

void finish(RunState& state) {
  const bool tagLast = state.settings.general.tagLast;
  if (tagLast) {
    editorStep(state);
    signatureAndTagLine(state);
  } else {
    signatureAndTagLine(state);
    editorStep(state);
  }
  if (state.settings.general.showQuoteRatio) {
    TraceGuard guard(state.trace, "QuoteRatio");
    if (int err = quoteRatio(state.ui, state.messageFile(), state.settings.general.colour)) runtimeError(state, err);
  }
  if (textui::isColourDisplay(state.ui)) textui::setBlink(state.ui, true);
  raiseOnFailure(state, platform::deleteFile(kBackupFile));
  raiseOnFailure(state, platform::deleteFile(kOriginalCopy));
  // The reply is done: a run stopped from here on leaves it as it is.
  state.marker.record(MarkerPhase::Finished, state.messageFile());
  runAfter(state);
  if (!state.settings.general.sigvar.empty() && state.section().callSigvar) {
    state.shellCommand = sigvarCommand(state, state.section().sigvarMenu);
    shell2Editor(state);
  }
  {
    TraceGuard guard(state.trace, "Log");
    const MessageData& m = state.message;
    const LogReply reply{m.addressee, m.firstName, m.lastName, m.subject, state.section().name};
    const LogResult logged = mailLog(state.ui, logSettings(state.settings.general, state.section()), reply,
                                     state.ui.term.clock(), state.startTime, state.env.fileOps);
    // A log that cannot be written does not undo a finished reply.
    if (logged.failed()) textui::message(state.ui, logged.failureMessage, textui::MessageMode::pressAnyKey(), false);
  }
  normalEnd(state);
}

void replyPipeline(RunState& state) {
  // Each pass of the PGP chain starts the run over on the processed message.
  for (;;) {
    TraceGuard main2(state.trace, "Main2");
    run1(state);
    runBefore(state);

    if (state.steal) stealAndCancel(state, true);

    Section& section = state.section();
    if (!section.askBefore) {
      TraceGuard main8(state.trace, "Main8");
      reformatOrCopy(state);
      finish(state);
    }
    if (state.message.lineCount <= 10) {
      TraceGuard main7(state.trace, "Main7");
      section.reformat = false;
      copyStage(state);
      finish(state);
    }
    TraceGuard main4(state.trace, "Main4");
    PromptAnswer answer;
    for (;;) {
      answer = askRefForRun(state);
      if (answer.steal || !answer.pgp) break;
      TraceGuard callSvar(state.trace, "CallSVAR");
      if (pgpChainWanted(state)) break;
    }
    if (answer.steal) {
      state.steal = true;  // from here on a run in steal mode, as "/STEAL" starts one
      stealAndCancel(state, false);
    }
    // The prompt may have switched to another section.
    Section& chosen = state.section();
    if (answer.pgp) {
      TraceGuard callSvar(state.trace, "CallSVAR");
      ReplyChange change(state.marker, state.messageFile());
      pgpChain(state);
      continue;
    }
    if (answer.answer == -1) {
      TraceGuard main6(state.trace, "Main6");
      chosen.reformat = true;
      reform1(state);
    } else {
      TraceGuard main5(state.trace, "Main5");
      chosen.reformat = false;
      copyStage(state);
    }
    finish(state);
  }
}

}  // namespace pyxlet
