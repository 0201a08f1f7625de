#pragma once
// The README demo: a small mail host (QV.BBS, *.MSG areas, a JAM base) in
// DIR/host and the harvester's settings in DIR/prog.
#include <filesystem>

namespace harvelt_demo {

void writeDemo(const std::filesystem::path& dir);

}  // namespace harvelt_demo
