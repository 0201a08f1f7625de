#pragma once
// The progress indicator: one character of "-", "\", "|", "/" and a
// backspace per call, so that it turns in place. The console decides whether
// in-place progress shows at all.
#include "harvelt/run_state.hpp"

namespace harvelt {

void spinner(RunState& state);
// Back to the start of the cycle, before each loading phase.
void resetSpinner(RunState& state);

}  // namespace harvelt
