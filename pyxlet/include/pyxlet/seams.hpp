#pragma once
// The places where units of other subsystems plug into the reply run. Until
// those units exist each passes through honestly, as described; each is
// called where the run calls the real one.
#include <string>
#include <string_view>

#include "pyxlet/run_state.hpp"

namespace pyxlet::seam {


struct PromptAnswer {
  int answer = 0;  // -1 reformat
  bool steal = false;
  bool pgp = false;
};
// The reformat prompt (ask_ref_run.hpp).
PromptAnswer askRef(RunState& state);

// The reply line writer (signature and macros unit): for now the line goes
// out unchanged, except that the template line is dropped. True when the
// line is written.
bool keepLine(const RunState& state, size_t lineNumber);

// Signature and tag line: the tag line step with its manager.
void tagLine(RunState& state);


}  // namespace pyxlet::seam
