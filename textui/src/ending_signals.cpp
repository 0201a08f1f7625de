/*
 * Turns a hang-up, terminate or interrupt signal into an EndingSignal exception: the handler only
 * sets a flag, and the wrapped backend's poll checks it before and after the inner wait, so the
 * stack unwinds from ordinary code.
 */
#include "textui/ending_signals.hpp"

#include <csignal>
#include <stdexcept>

namespace textui {
namespace {

volatile std::sig_atomic_t gEndingSignal = 0;

extern "C" void noteSignal(int) { gEndingSignal = 1; }

}  // namespace

void installEndingSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) ::sigaction(sig, &action, nullptr);
}

bool endingSignalSeen() { return gEndingSignal != 0; }
void noteEndingSignal() { gEndingSignal = 1; }
void forgetEndingSignal() { gEndingSignal = 0; }

std::optional<textui::InputEvent> WatchedBackend::poll(int timeoutMs) {
  if (endingSignalSeen()) throw EndingSignal{};
  try {
    auto event = inner_.poll(timeoutMs);
    // A signal noted during the wait wins over the event, which is dropped.
    if (endingSignalSeen()) throw EndingSignal{};
    return event;
  } catch (const std::runtime_error&) {
    // The terminal went away: the backend raised a hang-up before giving up.
    if (endingSignalSeen()) throw EndingSignal{};
    throw;
  }
}

}  // namespace textui
