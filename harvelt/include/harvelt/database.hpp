#pragma once
// HARVELT.DAT in the program directory: "HZ#" and then one little-endian
// CRC-32 per known tag key. A scan only reads it; the add mode only appends.
#include <string>

#include "harvelt/exit_codes.hpp"
#include "harvelt/run_state.hpp"

namespace harvelt {

// Fills state.dupes and sets state.databaseLoaded when the file opens. A file
// without the signature loads nothing (every tag line then counts as new); an
// incomplete last value is ignored.
void loadDatabase(RunState& state);

// The add mode: appends the checksum of every line of the tag file that is not
// yet in the database. The last line is taken even without a line end, so the
// user's last tag line is never dropped. A tag file that is no regular file
// (a directory, a FIFO) cannot be opened. A missing database is created
// whole, signature included, or not at all. A failed write throws
// platform::RuntimeError and leaves the database with whole checksums only.
// Returns kExitCompleted, or the status of the failure that stopped it: a tag
// file that cannot be opened, a database without the signature.
ExitCode addToDatabase(RunState& state, const std::string& tagFile);

}  // namespace harvelt
