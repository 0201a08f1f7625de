#include "pyxlet/seams.hpp"

#include <algorithm>

namespace pyxlet::seam {



PromptAnswer askRef(RunState& state) { return {state.section().reformat ? -1 : 0, false, false}; }

bool keepLine(const RunState& state, size_t lineNumber) {
  const auto& lines = state.message.templateLines;
  return std::find(lines.begin(), lines.end(), lineNumber) == lines.end();
}

void tagLine(RunState&) {}



}  // namespace pyxlet::seam
