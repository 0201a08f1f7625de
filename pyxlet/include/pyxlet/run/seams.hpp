#pragma once
// Where the reply run calls two steps that live in units of their own: the
// reformat prompt and the tag line step. Both are the real units now; the
// run reaches them through these two calls.
#include <string>
#include <string_view>

#include "pyxlet/run/run_state.hpp"

namespace pyxlet::seam {

struct PromptAnswer {
  int answer = 0;  // -1 reformat
  bool steal = false;
  bool pgp = false;
};
// The reformat prompt (ask_ref_run.hpp).
PromptAnswer askRef(RunState& state);

// Signature and tag line: the tag line step with its manager.
void tagLine(RunState& state);

}  // namespace pyxlet::seam
