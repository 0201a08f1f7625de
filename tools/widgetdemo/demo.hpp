#pragma once
// The widget demo on any backend: a menu of the widgets, or one widget named
// on the command line, each followed by a line that says what it gave back.
#include <string>
#include <vector>

#include "textui/backend.hpp"

namespace widgetdemo {

// No arguments: the menu. "line [TEXT]", "field [TEXT]", "chart", "dir
// [PATTERN [DIRECTORY]]", "browse FILE": that widget, then its result until a key.
bool argumentsValid(const std::vector<std::string>& args);
std::string usage();
int run(textui::Backend& backend, const std::vector<std::string>& args);

}  // namespace widgetdemo
