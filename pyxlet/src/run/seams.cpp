#include "pyxlet/run/seams.hpp"

#include "pyxlet/prompt/ask_ref_run.hpp"
#include "pyxlet/tags/tag_manager_run.hpp"

namespace pyxlet::seam {

PromptAnswer askRef(RunState& state) { return askRefForRun(state); }

void tagLine(RunState& state) { tagLineStep(state); }

}  // namespace pyxlet::seam
