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
#include "pyxlet/run_state.hpp"

namespace pyxlet {

struct KnownError {
  int number;
  std::string_view text;
};
std::span<const KnownError> knownErrors();
std::optional<std::string_view> knownErrorText(int number);

// The fault report's text (CR LF lines) for the error, with the 25 rows of
// the screen as it was.
std::string faultReportText(const RunState& state, int number, std::string_view trace,
                            const std::vector<std::string>& screenRows);
// The screen's first 25 rows, 80 bytes each, bytes below 32 as spaces.
std::vector<std::string> screenCapture(const textui::Ui& ui);

[[noreturn]] void errorHandler(RunState& state, const platform::RuntimeError& error);

}  // namespace pyxlet
