#pragma once
// The exit statuses of a run, so that a script or a cron job can tell a
// failed harvest from a good one. The usage text and the manual list them.
#include <array>

namespace harvelt {

enum ExitCode : int {
  // The run came to its end, the usage text was shown, or the user answered
  // Esc or "N" at the overwrite question.
  kExitCompleted = 0,
  // The host directory does not exist: nothing was scanned.
  kExitNoHostDirectory = 1,
  // A file named on the command line cannot be used: the output file can be
  // neither opened nor created, or the add mode's tag file cannot be read.
  kExitCannotOpenFile = 2,
  // The add mode found a HARVELT.DAT without its signature: nothing was added.
  kExitForeignDatabase = 3,
  // Memory ran out.
  kExitOutOfMemory = 4,
  // A run-time error ended the run after its fault report.
  kExitRuntimeError = 5,
  // The tosser's area file: of a record size this program does not know, or
  // missing or without its header.
  kExitAreaFileIncompatible = 251,
  kExitAreaFileUnreadable = 255,
};

// Every status, for the tests that check that the usage text and the manual
// list them all.
inline constexpr std::array<ExitCode, 8> kExitCodes = {
    kExitCompleted,   kExitNoHostDirectory, kExitCannotOpenFile,       kExitForeignDatabase,
    kExitOutOfMemory, kExitRuntimeError,    kExitAreaFileIncompatible, kExitAreaFileUnreadable,
};

}  // namespace harvelt
