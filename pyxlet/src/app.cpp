#include "pyxlet/app.hpp"

#include "platform/runtime_error.hpp"
#include "pyxlet/ends.hpp"
#include "pyxlet/error_trap.hpp"
#include "pyxlet/signals.hpp"
#include "pyxlet/startup.hpp"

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

enum class Next { Ended, ErrorTrap, SignalCancel };

}  // namespace

int run(textui::Backend& backend, const std::vector<std::string>& args, RunEnvironment env) {
  WatchedBackend watched(backend);
  textui::Ui ui(watched);
  RunState state(ui, std::move(env));
  platform::RuntimeError error{0, {}};
  Next next = Next::Ended;
  // Every way through ends in RunEnd; a run-time error goes to the trap, an
  // ending signal to the cancel path, each of which ends in RunEnd again.
  try {
    main1(state, commandTail(args));
  } catch (const RunEnd& end) {
    return end.exitCode;
  } catch (const platform::RuntimeError& e) {
    error = e;
    next = Next::ErrorTrap;
  } catch (const EndingSignal&) {
    next = Next::SignalCancel;
  }
  if (next == Next::ErrorTrap) {
    try {
      errorHandler(state, error);
    } catch (const RunEnd& end) {
      return end.exitCode;
    } catch (const EndingSignal&) {
      next = Next::SignalCancel;
    }
  }
  try {
    cancel(state, CancelReason::Signal);
  } catch (const RunEnd& end) {
    return end.exitCode;
  }
  return 1;
}

}  // namespace pyxlet
