#pragma once
// The exclusion file (EXCLUDE.TXT unless HARVELT.CFG names another) in the
// program directory: plain lines are tag lines never to harvest, "@" lines
// words that no harvested tag line may contain.
#include "harvelt/run_state.hpp"

namespace harvelt {

// Fills state.seen and state.words; a missing file is no error and shows nothing.
void readExcludeFile(RunState& state);

}  // namespace harvelt
