#pragma once
// The tag line step of a reply run: TagLine with the section's settings, the
// signature, the steal mode's choice of tag file and the tag line manager,
// and the chosen tag line written to the end of the message.
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// Runs the step; a failed write of the message is a run-time error.
void tagLineStep(RunState& state);

}  // namespace pyxlet
