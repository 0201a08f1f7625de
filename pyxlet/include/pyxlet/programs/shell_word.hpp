#pragma once
// File names that PYXLET itself puts into a shell command line (the message
// file, PYXLET.INI, "!F", a chosen file) must reach the program as one word,
// whatever bytes they hold. What the user wrote (programs, parameters) is
// never passed through here.
#include <string>
#include <string_view>

namespace pyxlet {

// The name unchanged when every byte is one the shell takes literally
// (letters, digits and "%+,-./:=@_"), else in single quotes with each "'"
// written as '\''. An empty name becomes ''.
std::string shellWord(std::string_view name);

}  // namespace pyxlet
