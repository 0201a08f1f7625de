#pragma once
// The reply pipeline: the scan, the programs before, the prompt (or the
// paths without one), the copy or reformat stage, the tag line and the
// editor in the order TAGLAST= gives, and the finish. Never returns.
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// Loads the day and month names of the run's section's dates file.
void loadDateNames(RunState& state);
// Scans the message file into state.message (and the run's section).
void run1(RunState& state);
// Copies the message through the line writer into a rewrite of the message
// file; the old message becomes QUORV.BAK.
void copyMessage(RunState& state);
// The stage loop, from the scan to one of the ends.
[[noreturn]] void replyPipeline(RunState& state);
// Tag line and editor in the TAGLAST= order, statistics, clean-up, programs
// after, Sigvar, mail log, normal end.
[[noreturn]] void finish(RunState& state);

}  // namespace pyxlet
