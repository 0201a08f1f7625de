#pragma once
// The fault report of an unexpected run-time error: the screen as it was,
// a pop-up box on a terminal, and ERR.LOG with instructions, the capture and
// the error.
#include <cstdint>
#include <exception>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harvelt/console.hpp"
#include "platform/atomic_file.hpp"
#include "platform/runtime_error.hpp"
#include "textui/screen.hpp"

namespace harvelt {

// Who receives fault reports: name, e-mail address, FidoNet address.
std::span<const std::string_view> supportContact();

// There are no segments here: the place of an error is the CRC-32 of the name
// of the operation that failed (platform::RuntimeError::where), shown as two 16-bit
// halves, so the same failure always reports the same "$SSSS:OOOO".
struct FaultLocation {
  uint16_t segment;
  uint16_t offset;
};
FaultLocation faultLocation(std::string_view where);

// The numbers given to failures that do not carry one of their own:
// out_of_range and length_error 201, overflow_error 205, underflow_error
// 206, bad_alloc 203, system_error its errno's number; anything else 217,
// which the table does not know.
inline constexpr int kUnknownFailure = 217;
platform::RuntimeError runtimeErrorFrom(const std::exception& e);

// The lines of ERR.LOG, without line ends.
std::vector<std::string> faultReportLines(const textui::Screen& capture, const platform::RuntimeError& error);

// Where a fault report goes.
struct FaultReportTarget {
  std::string directory;            // of ERR.LOG; empty: the current directory
  std::ostream* messages = nullptr;  // the report when no user is there; nullptr: std::cerr
  platform::FileOps ops = platform::FileOps::system();  // how ERR.LOG is written
};

// Captures the screen and writes ERR.LOG (CR LF lines, every write checked,
// crash-safe). Then the report reaches the user in any case: with a user at
// the terminal, the box (which names the failure when ERR.LOG could not be
// written, and leaves it on the screen) until a key is pressed; otherwise a
// message with the error number and text and where ERR.LOG is, or why it
// could not be written. Returns the exit code, kExitRuntimeError.
int reportFault(Console& console, const platform::RuntimeError& error, const FaultReportTarget& target = {});

}  // namespace harvelt
