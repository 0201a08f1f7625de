#pragma once
// The start of a run: the command line, the stale semaphore, the settings
// and their screens, the run modes and the safety copy before the pipeline.
#include <string>
#include <string_view>

#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// Reduces the command text: a word "/STEAL" sets steal mode and means QV.MSG (with
// CURRENT.MSG moved over it when present); "QUORV.MSG" or "QV.MSG" anywhere
// become exactly that name; anything else is trimmed and upper-cased.
void parseCmd(RunState& state);
// The pure part of parseCmd: the reduced text and whether steal mode is on.
std::string reduceCommandText(std::string_view text, bool& steal);
void cleanSemaphore(RunState& state);
// The named message file must exist; QV.MSG gets the address book hooks.
void chkFile(RunState& state);
// Settings with their screens: the messages in order (BLINDSUPPORT= already
// applies to them), help topic 3 and the end that a message calls for, the
// editor on PYXLET.INI after errors.
void readIniFlow(RunState& state);
// The scheme of the interface from COLOR=, the display and the settings' sound.
void colourFromSettings(RunState& state);
// Start-up in its order, then one run mode. Never returns.
[[noreturn]] void main1(RunState& state, std::string_view commandTail);

}  // namespace pyxlet
