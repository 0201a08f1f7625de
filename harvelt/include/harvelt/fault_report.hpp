#pragma once
// The fault report of an unexpected run-time error: the screen as it was,
// a pop-up box on a terminal, and ERR.LOG with instructions, the capture and
// the error.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harvelt/console.hpp"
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

// Captures the screen, shows the box and waits for a key when a user is
// there, writes ERR.LOG (CR LF lines) into `directory` (the current
// directory when empty) and returns the exit code, 0. A failure to write
// ERR.LOG is not reported further.
int reportFault(Console& console, const platform::RuntimeError& error, std::string_view directory = "");

}  // namespace harvelt
