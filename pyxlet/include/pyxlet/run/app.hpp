#pragma once
// PYXLET as the mail reader starts it: one run on a terminal backend.
#include <string>
#include <vector>

#include "pyxlet/run/run_state.hpp"
#include "textui/backend.hpp"

namespace pyxlet {

// Runs PYXLET with the command-line arguments (program name not included)
// and returns the exit code: 0, or 1 after a cancel.
int run(textui::Backend& backend, const std::vector<std::string>& args, RunEnvironment env = {});

}  // namespace pyxlet
