#pragma once
// A hang-up, termination or interrupt signal ends a program's run through
// its own cancel path. The handlers only note the signal; the run looks at
// the note while it waits for keys (the watched backend) and wherever else
// it chooses (after a child, for instance).
#include <optional>

#include "textui/backend.hpp"

namespace textui {

// Thrown where the run notices an ending signal; the program's run() catches
// it and takes its cancel path.
struct EndingSignal {};

// Installs the noting handlers for SIGHUP, SIGTERM and SIGINT. Called before
// the terminal backend takes the terminal, so that its session leaves the
// ending to the run.
void installEndingSignalHandlers();
bool endingSignalSeen();
void noteEndingSignal();    // what the handlers do (tests call it)
void forgetEndingSignal();  // for tests

// A backend that throws EndingSignal from poll() once a signal was noted
// (also when the terminal went away and the backend gave up on it).
class WatchedBackend final : public Backend {
 public:
  explicit WatchedBackend(Backend& inner) : inner_(inner) {}
  int rows() const override { return inner_.rows(); }
  int visibleRows() const override { return inner_.visibleRows(); }
  bool colourDisplay() const override { return inner_.colourDisplay(); }
  bool mouseAvailable() const override { return inner_.mouseAvailable(); }
  void present(const Screen& screen) override { inner_.present(screen); }
  std::optional<InputEvent> poll(int timeoutMs) override;
  void bell() override { inner_.bell(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  platform::Clock& clock() override { return inner_.clock(); }

 private:
  Backend& inner_;
};

}  // namespace textui
