#pragma once
// The screen demo on any backend: boxes and frame, a message box, then an
// echo of every key and click until Esc.
#include <string>

#include "textui/backend.hpp"

namespace screendemo {

int run(textui::Backend& backend);

// One echo line: "wait 15104  sign -59  F1".
std::string describeKey(int waitCode, int row, int col);

}  // namespace screendemo
