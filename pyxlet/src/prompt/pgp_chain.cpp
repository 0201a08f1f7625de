#include "pyxlet/prompt/pgp_chain.hpp"

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "pyxlet/prompt/pgp.hpp"
#include "pyxlet/programs/shell.hpp"
#include "pyxlet/programs/shell_word.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {
namespace {

// Rewrites the message file line by line, each line keeping its own line
// end; transform gives the new line or nothing to drop it. The file is
// replaced by rename-over, and not at all when no line changed.
template <class Transform>
void rewriteMessage(RunState& state, Transform transform) {
  auto reader = platform::LineReader::open(state.messageFile());
  if (!reader) runtimeError(state, reader.error());
  platform::AtomicWriter out(state.messageFile(), state.env.fileOps);
  bool changed = false;
  while (auto line = reader->next()) {
    std::optional<std::string> result = transform(std::string(*line));
    if (!result) {
      changed = true;
      continue;
    }
    if (*result != *line) changed = true;
    out.write(*result);
    out.write(platform::lineEndText(reader->lastEnd()));
    if (!out.ok()) break;
  }
  if (reader->failed()) runtimeError(state, reader->error());
  if (!out.ok()) runtimeError(state, out.error());
  if (changed && !out.commit()) runtimeError(state, out.error());
  // Unchanged: the writer abandons its temporary file when it goes.
}

}  // namespace

std::string sigvarCommand(const RunState& state, bool forceMenu) {
  const std::string& program =
      state.settings.programs.sigvar.empty() ? state.settings.general.sigvar : state.settings.programs.sigvar;
  std::string command =
      program + " " + shellWord(platform::resolveExisting(state.messageFile()).value_or(state.messageFile()));
  if (forceMenu) command += " FORCEMENU";
  return command;
}

bool pgpChainWanted(RunState& state) {
  if (!state.pgp.explained) {
    state.pgp.explained = true;
    textui::message(state.ui, kPgpExplanation, textui::MessageMode::pressAnyKey(), true);
    textui::waitButtonsReleased(state.ui);
  }
  if (state.settings.general.sigvar.empty()) {
    textui::message(state.ui, kSigvarNoPath, textui::MessageMode::pressAnyKey(), true);
    return false;
  }
  return true;
}

void unquotePgp(RunState& state) {
  TraceGuard guard(state.trace, "UnquotePgp");
  PgpUnquote pass(state.pgp);
  rewriteMessage(state, [&pass](std::string line) { return pass.line(std::move(line)); });
}

void requotePgp(RunState& state) {
  TraceGuard guard(state.trace, "Initials");
  PgpRequote pass(state.pgp);
  rewriteMessage(state, [&pass](std::string line) { return std::optional<std::string>(pass.line(std::move(line))); });
}

void pgpChain(RunState& state) {
  Section& section = state.section();
  section.reformat = false;
  section.callSigvar = true;
  createTempFile(state);
  unquotePgp(state);
  // A front-end that does not start is reported by the shell step; the
  // prefix still goes back on.
  runOwnCommand(state, sigvarCommand(state, true));
  requotePgp(state);
}

}  // namespace pyxlet
