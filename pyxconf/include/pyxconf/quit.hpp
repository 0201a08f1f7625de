#pragma once
// Leaving the configuration half-way: the quit question, and putting back
// QV.CFG and PYXLET.INI as they were before the run.
#include <string_view>

#include "pyxconf/state.hpp"

namespace pyxconf {

// Esc at any question: asks whether to quit. Returns when the user goes on;
// otherwise restores the files, shows what was restored and ends the run.
void quitConfig(ConfState& state);

// The same restoring without the question, after a failure whose text is
// shown first. Ends the run.
[[noreturn]] void abandonConfig(ConfState& state, std::string_view failure);

// The same restoring with nothing shown and no key awaited, for a run that
// ends by a hang-up or termination signal (the terminal may be gone).
// Nothing is undone once the new PYXLET.INI is in place.
void putBackSilently(ConfState& state);

}  // namespace pyxconf
