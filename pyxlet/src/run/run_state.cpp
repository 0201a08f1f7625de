#include "pyxlet/run/run_state.hpp"

#include <utility>

#include "platform/dos_error.hpp"
#include "platform/runtime_error.hpp"

namespace pyxlet {

RunState::RunState(textui::Ui& ui_, RunEnvironment env_)
    : ui(ui_), env(std::move(env_)), trace(env.freeMemory) {
  if (!env.runCommand) env.runCommand = platform::runCommand;
  if (!env.stuffKeyboard) env.stuffKeyboard = platform::stuffKeyboard;
  settings.sections.push_back(simpleSection(std::nullopt));
}

Section& RunState::section() { return const_cast<Section&>(std::as_const(*this).section()); }

const Section& RunState::section() const {
  return settings.sections[message.section < settings.sections.size() ? message.section : 0];
}

const std::string& RunState::editorProgram() const {
  return settings.programs.editor.empty() ? settings.general.editor : settings.programs.editor;
}

MacroValues macroValues(const RunState& state) {
  const MessageData& m = state.message;
  const GeneralSettings& g = state.settings.general;
  return MacroValues{m.addressee, m.firstName, m.lastName, m.subject, g.yourHomePage,
                     g.yourInternet, g.yourFido, g.yourTown, g.yourName};
}

void runtimeError(const RunState& state, int err) {
  throw platform::RuntimeError{platform::dosErrorFromErrno(err), state.trace.text()};
}

void raiseOnFailure(const RunState& state, platform::Status status) {
  if (!status) runtimeError(state, status.error());
}

}  // namespace pyxlet
