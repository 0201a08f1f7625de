#pragma once
// A hang-up, termination or interrupt signal outside a child cancels the
// run. The handlers only note the signal; the run looks at the note while it
// waits for keys (the watched backend) and after each child.
#include <memory>

#include "textui/backend.hpp"

namespace pyxlet {

// Thrown where the run notices an ending signal; run() cancels.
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
class WatchedBackend final : public textui::Backend {
 public:
  explicit WatchedBackend(textui::Backend& inner) : inner_(inner) {}
  int rows() const override { return inner_.rows(); }
  bool colourDisplay() const override { return inner_.colourDisplay(); }
  bool mouseAvailable() const override { return inner_.mouseAvailable(); }
  void present(const textui::Screen& screen) override { inner_.present(screen); }
  std::optional<textui::InputEvent> poll(int timeoutMs) override;
  void bell() override { inner_.bell(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  platform::Clock& clock() override { return inner_.clock(); }

 private:
  textui::Backend& inner_;
};

}  // namespace pyxlet
