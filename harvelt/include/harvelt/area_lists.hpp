#pragma once
// The area lists read after HARVELT.CFG's SCAN lines: the host reader's
// QV.BBS, or in GEcho mode the tosser's binary AREAFILE.GE. Both add entries
// behind those already in state.areas while it has room (500 entries).
#include <string>

#include "harvelt/run_state.hpp"

namespace harvelt {

// host directory + "/QV.BBS": one area per line, upper-cased; a missing file
// only says so.
void readHostAreaList(RunState& state);

// host directory + "/AREAFILE.GE", with a record of what was found in
// DEBUG.TXT of the current directory. A missing or short file throws
// ExitRequest{255}, an incompatible record size ExitRequest{251}.
void readGEchoAreaFile(RunState& state);

// The time stamp of DEBUG.TXT's lines: "Tue 5 Okt 1999 07:08:09".
std::string debugTimeStamp(const platform::Clock& clock);

}  // namespace harvelt
