#pragma once
// The reformat prompt within a reply run: its record filled from the run
// state, its hooks bound to the run's help, shell and date names, and its
// answer taken back into the run.
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// What the user chose at the prompt.
struct PromptAnswer {
  int answer = 0;  // -1 reformat
  bool steal = false;
  bool pgp = false;
};

// Shows the prompt; the chosen section becomes the run's section. Cancel
// does not return: it takes the cancel path.
PromptAnswer askRefForRun(RunState& state);

}  // namespace pyxlet
