#pragma once
// Whether a terminal type can show the screen at all: asked before a backend
// takes the terminal, and by a program that picks plain lines instead.
#include <string>

namespace textui {

// Empty when the terminal type (the value of TERM) can show the screen;
// otherwise the reason, ready to be shown to the user (an unknown type, or
// one without cursor addressing such as "dumb").
std::string terminalTypeProblem(const char* term);

}  // namespace textui
