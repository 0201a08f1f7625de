#pragma once
// The three ends of a run and the cancel path. None returns: each does its
// work and throws RunEnd, which run() turns into the process's exit code.
#include <string>

#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

struct RunEnd {
  int exitCode;
};

// Why the run is cancelled. After the editor ran, a cancel that the user did
// not ask for (a run-time error, a hang-up or termination signal) first keeps
// the edited reply as PYXLET.SAV.
enum class CancelReason { User, Error, Signal };

// Colours 7 on 0, a cleared screen, blinking back on; exit code 1 when the
// cancelled flag is set, else 0.
[[noreturn]] void normalEnd(RunState& state);
// "N" stuffed when the flag says so; exit code as the cancelled flag says.
[[noreturn]] void earlyEnd(RunState& state);
// A run that may not start (another run holds the mail directory): the
// normal end's screen work and exit code 1; no file is touched.
[[noreturn]] void refusedEnd(RunState& state);
// Restores the exported reply from PYXLET.ORG, removes QUORV.BAK, writes
// PYXLET.CAN, runs the programs after and ends with exit code 1.
[[noreturn]] void cancel(RunState& state, CancelReason reason = CancelReason::User);

// The semaphore file's text, CR LF line ends.
std::string cancelFileText();
// Writes PYXLET.CAN (replacing an older one); a failure is a run-time error.
void writeCancelFile(RunState& state);

}  // namespace pyxlet
