/*
 * Connects the reformat prompt to a run. It fills the prompt's input from the settings and the
 * current message, supplies hooks for help, the shell and the date names, and writes the chosen
 * section and a cancel back into the run state.
 */
#include "pyxlet/prompt/ask_ref_run.hpp"

#include "pyxlet/prompt/ask_ref.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/help/help.hpp"
#include "pyxlet/run/pipeline.hpp"
#include "pyxlet/programs/shell.hpp"

namespace pyxlet {

PromptAnswer askRefForRun(RunState& state) {
  const MessageData& m = state.message;
  AskRefInput input;
  input.sections = state.settings.sections;
  input.section = m.section;
  input.pgp = PgpFound{m.pgpSignature, m.pgpMessage, m.pgpKey, m.pgpCollar};
  input.messageFile = state.messageFile();
  input.logFile = state.settings.general.logFile;
  input.sigvarDefined = !state.settings.general.sigvar.empty();
  input.colourSetting = state.settings.general.colour;
  input.version = state.version;

  AskRefHooks hooks;
  hooks.help = [&state] {
    HelpOptions options;
    options.fileName = state.helpFile;
    options.colourSetting = state.settings.general.colour;
    options.printer = state.settings.general.printer;
    help(state.ui, options, kHelpMenu1);
  };
  hooks.shell = [&state](const std::string& command) { runOwnCommand(state, command); };
  hooks.loadDateNames = [&state](size_t section) {
    // loadDateNames() is passed only the state, so the section has to be stored first.
    state.message.section = section;
    loadDateNames(state);
  };

  const AskRefResult result = askRef(state.ui, input, hooks);
  // Still needed after the hook, which does not run on Cancel or without sections.
  state.message.section = result.section;
  if (result.choice == AskRefChoice::Cancel) cancel(state);
  return {result.answer(), result.choice == AskRefChoice::Steal, result.choice == AskRefChoice::Pgp};
}

}  // namespace pyxlet
