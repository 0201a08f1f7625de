#pragma once
// The output tag line file of a scan: opened new, appended to, or (after the
// user confirmed) truncated; its existing tag lines become known first.
#include <string_view>

#include "harvelt/run_state.hpp"

namespace harvelt {

// Opens state.outputName into state.output and returns whether the scan goes
// on. An existing file is appended to (AutoAppend, or Enter/"A" at the
// question) or truncated after "O" and "Y"; Esc or "N" leaves it untouched and
// returns false. Without a terminal the question takes its default, append.
// Before appending, a last line without its line end gets one. A file that
// can be neither opened nor created ends the run: ExitRequest{kExitCannotOpenFile}.
bool openOutputFile(RunState& state);

// Appends one tag line and CR LF to state.output; a failed write (or no open
// output file) throws platform::RuntimeError, so no harvested line is lost unnoticed.
// A line the disk cannot take whole is taken back: no cut line is left.
void writeOutputLine(RunState& state, std::string_view tagLine);

// Puts the tag keys of a tag file's lines into the seen list (empty keys left
// out; a "%" line counts, as it is a tag line too); false when the file
// cannot be read.
bool readTagFileIntoSeen(RunState& state, std::string_view name);

}  // namespace harvelt
