#include "pyxlet/seams.hpp"

#include "pyxlet/tag_manager_run.hpp"

#include <algorithm>

#include "pyxlet/ask_ref_run.hpp"

namespace pyxlet::seam {



PromptAnswer askRef(RunState& state) { return askRefForRun(state); }

bool keepLine(const RunState& state, size_t lineNumber) {
  const auto& lines = state.message.templateLines;
  return std::find(lines.begin(), lines.end(), lineNumber) == lines.end();
}

void tagLine(RunState& state) { tagLineStep(state); }



}  // namespace pyxlet::seam
