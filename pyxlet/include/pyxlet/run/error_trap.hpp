#pragma once
// The run-time error trap: a known error is explained with the trace, any
// other one gets the fault report PYXLET.ERR; the user may still edit the
// reply, then the run is cancelled.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime_error.hpp"
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

struct KnownError {
  int number;
  std::string_view text;
};
std::span<const KnownError> knownErrors();
std::optional<std::string_view> knownErrorText(int number);

// The trace as a line of `width` characters can show it: a longer trace is
// cut from the left behind a leading "..", at the start of an element where
// one fits, so that the innermost procedures stay.
std::string traceForLine(std::string_view trace, size_t width);

// The fault report's text (CR LF lines) for the error, with the 25 rows of
// the screen as it was.
std::string faultReportText(const RunState& state, int number, std::string_view trace,
                            const std::vector<std::string>& screenRows);
// The screen's first 25 rows, 80 bytes each, bytes below 32 as spaces.
std::vector<std::string> screenCapture(const textui::Ui& ui);

// The error number of a failure of no known kind (a broken rule of the
// program, an exception of the language's library other than exhausted
// memory): it is in no table, so it gets the fault report.
inline constexpr int kUnknownFailure = 51;

// Called in a catch block: the caught failure as the trap's run-time error.
// A typed run-time error stays as it is; exhausted memory is error 7 and any
// other failure kUnknownFailure, both with the trace where they were thrown.
// The end of a test backend's scripted input is no failure of the run: it is
// thrown on.
platform::RuntimeError caughtError(const RunState& state);

// Explains the error, offers the editor, then cancels. A failure inside the
// trap is not explained again: the run is cancelled at once.
[[noreturn]] void errorHandler(RunState& state, const platform::RuntimeError& error);

}  // namespace pyxlet
