#pragma once
// The questions in their order, the section editor, and PYXLET.INI written
// whole at the end.
#include "pyxconf/state.hpp"

namespace pyxconf {

// Reads the old values from the INI backup (when there is one), asks every
// general setting and every section, and puts the new PYXLET.INI in place.
// A failed write ends the run through abandonConfig.
void runQuestionnaire(ConfState& state);

}  // namespace pyxconf
