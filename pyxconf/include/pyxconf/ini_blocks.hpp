#pragma once
// The fixed parts of the new PYXLET.INI: the header before the first
// question, and the end of the [MAIN] block with the [DEFAULT] section after
// the last one. Each line without its line end.
#include <vector>
#include <string>

namespace pyxconf {

std::vector<std::string> iniHeader();
std::vector<std::string> mainEndAndDefaultSection();

}  // namespace pyxconf
