#pragma once
// The tool switches of the command line ("/STEAL", "/SORT", "/HELP",
// "/LOG"). A switch is a word of its own, in any case: on this system "/"
// also separates the folders of a path, so "./sorted/notes.txt" names a
// file and no switch.
#include <string_view>

namespace pyxlet {

// Whether one of the blank-separated words of the command text is the
// switch, without regard to case.
bool hasSwitch(std::string_view commandText, std::string_view toolSwitch);

}  // namespace pyxlet
