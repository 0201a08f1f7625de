#include "pyxlet/run_state.hpp"

#include "platform/dos_error.hpp"
#include "platform/runtime_error.hpp"

namespace pyxlet {

RunState::RunState(textui::Ui& ui_, RunEnvironment env_)
    : ui(ui_), env(std::move(env_)), trace(env.freeMemory) {
  // From here on the member env is read, since env_ has been moved from.
  if (!env.runCommand) env.runCommand = platform::runCommand;
  if (!env.stuffKeyboard) env.stuffKeyboard = platform::stuffKeyboard;
  // Section 0 must exist, because section() falls back on it when message.section is out of range.
  settings.sections.push_back(simpleSection(std::nullopt));
}

Section& RunState::section() {
  if (message.section >= settings.sections.size()) message.section = 0;
  return settings.sections[message.section];
}

const std::string& RunState::editorProgram() const {
  return settings.programs.editor.empty() ? settings.general.editor : settings.programs.editor;
}

void runtimeError(const RunState& state, int err) {
  throw platform::RuntimeError{platform::dosErrorFromErrno(err), state.trace.text()};
}

}  // namespace pyxlet
