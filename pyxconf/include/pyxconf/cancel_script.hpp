#pragma once
// The cancel script: a small shell script in the mail reader's directory
// that leaves the cancel semaphore PYXLET.CAN in the current directory, for
// a user who shells out of the editor and wants the reply cancelled.
#include <string>
#include <string_view>

#include "pyxconf/state.hpp"

namespace pyxconf {

inline constexpr std::string_view kCancelScriptName = "c";

// The script's text.
std::string cancelScriptText();

// Creates the script in dir (ending in "/") when no file of its name exists
// there (in any case). Returns true when it was created; a failure to create
// it gives its text in error.
bool createCancelScript(const std::string& dir, std::string& error);

// Creates the script and tells the user about it; an existing one is left
// alone and nothing is shown.
void offerCancelScript(ConfState& state);

}  // namespace pyxconf
