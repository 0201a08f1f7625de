#pragma once
// PYX-CONF's run: the whole configuration on one backend.
#include <string>
#include <vector>

#include "textui/backend.hpp"

namespace pyxconf {

// The configuration from the welcome pages to the closing page, in the
// current directory. Returns the exit status: 0 finished or stopped before
// anything changed, 1 quit half-way (the files restored) or failed.
int run(textui::Backend& backend, const std::vector<std::string>& args);

// The same with the start directory given (ending in "/").
int runIn(textui::Backend& backend, const std::vector<std::string>& args, const std::string& startDir);

}  // namespace pyxconf
