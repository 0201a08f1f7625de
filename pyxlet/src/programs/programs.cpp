#include "pyxlet/programs/programs.hpp"

#include "pyxlet/programs/shell.hpp"

namespace pyxlet {

void runBefore(RunState& state) {
  TraceGuard guard(state.trace, "RunBefore");
  const auto& slots = state.settings.general.runBefore;
  while (++state.runBeforePosition <= slots.size()) {
    const std::string& command = slots[state.runBeforePosition - 1].command;
    if (command.empty()) return;  // the list ends at its first empty slot
    runOwnCommand(state, command);
  }
}

void runAfter(RunState& state) {
  TraceGuard guard(state.trace, "RunAfter");
  const auto& slots = state.settings.general.runAfter;
  // The position only grows: a cancel from inside a program after goes on
  // with the next slot, and a second call finds nothing left.
  while (++state.runAfterPosition <= slots.size()) {
    const ProgramSlot& slot = slots[state.runAfterPosition - 1];
    if (state.cancelled && slot.skipIfCancelled) continue;
    if (slot.command.empty()) continue;
    runOwnCommand(state, slot.command);
  }
}

}  // namespace pyxlet
