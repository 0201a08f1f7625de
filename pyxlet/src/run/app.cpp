#include "pyxlet/run/app.hpp"

#include "platform/runtime_error.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/error_trap.hpp"
#include "pyxlet/run/signals.hpp"
#include "pyxlet/run/startup.hpp"

namespace pyxlet {
namespace {

std::string commandTail(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& a : args) {
    if (!tail.empty()) tail += ' ';
    tail += a;
  }
  return tail;
}

}  // namespace

int run(textui::Backend& backend, const std::vector<std::string>& args, RunEnvironment env) {
  WatchedBackend watched(backend);
  textui::Ui ui(watched);
  RunState state(ui, std::move(env));
  // Every way through ends in RunEnd. A failure of any kind goes to the
  // trap, an ending signal to the cancel path; both end in RunEnd again and
  // let nothing else out.
  try {
    try {
      main1(state, commandTail(args));
    } catch (const RunEnd&) {
      throw;
    } catch (const EndingSignal&) {
      cancel(state, CancelReason::Signal);
    } catch (...) {
      const platform::RuntimeError error = caughtError(state);
      // A terminal that went away notes a hang-up and fails its read: the
      // hang-up's cancel, not a fault.
      if (endingSignalSeen()) cancel(state, CancelReason::Signal);
      errorHandler(state, error);
    }
  } catch (const RunEnd& end) {
    return end.exitCode;
  }
  return 1;
}

}  // namespace pyxlet
