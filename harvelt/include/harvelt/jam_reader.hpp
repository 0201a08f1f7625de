#pragma once
// The reader of JAM message bases: path + ".JHR" (headers) and path + ".JDT"
// (texts), both found without regard to case.
#include <functional>

#include "harvelt/run_state.hpp"

namespace harvelt {

// Searches every message of the base. Returns false, showing nothing, when
// the .JHR file cannot be opened or lacks the "JAM" base signature; the caller
// reports that the area does not exist. Once the base is open, `beforeSearch`
// runs (the caller counts the area and shows its "Scanning" line there), then
// the headers are walked until the end of the file or a waiting key (left
// unread).
//
// Damaged bases never stop the run:
// - a .JDT that cannot be opened: "# Unable to open " path ".JDT" is shown;
//   the messages are still walked and counted, but no text is searched;
// - a .JHR ending inside a message header: the partial header is ignored and
//   the area ends;
// - a header whose subfields reach past the end of the file is still handled
//   (its fixed part is complete), then the area ends;
// - a wrong header signature: "Wrong header signature in " path ".JHR", and
//   the walk goes on behind that header (every step moves at least 76 bytes);
// - a text whose offset or length lies outside the .JDT, or is 30000 bytes or
//   longer: the message is counted, not searched. A text ends at its first NUL.
bool scanJamArea(RunState& state, const AreaEntry& area, const std::function<void()>& beforeSearch = {});

}  // namespace harvelt
