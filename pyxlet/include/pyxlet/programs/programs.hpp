#pragma once
// The user's programs before and after the reply (RUNBEFOREPYXLET=,
// RUNAFTERPYXLET=), each list worked through once per run.
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// Runs the programs before from where the last call stopped up to the first
// empty slot.
void runBefore(RunState& state);
// Runs the remaining programs after, skipping empty slots and, once the run
// is cancelled, those marked SKIPIFCANCELLED=YES.
void runAfter(RunState& state);

}  // namespace pyxlet
