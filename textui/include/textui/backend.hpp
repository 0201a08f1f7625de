#pragma once
// What a terminal gives the text interface. The terminal backends share the
// look of a cell, the terminal session and the key reading: NcursesBackend
// draws a full screen of its own with ncursesw, LineBackend paints on the
// terminal's normal screen for output that stays there. The headless one
// plays scripted keys against a fake clock and keeps frames for tests.
#include <optional>

#include "platform/clock.hpp"
#include "textui/input.hpp"
#include "textui/screen.hpp"

namespace textui {

class Backend {
 public:
  virtual ~Backend() = default;
  // Rows of the terminal, 25..60 (a smaller terminal still reports 25; it is clipped).
  virtual int rows() const = 0;
  // Rows the terminal shows: rows(), or fewer on a terminal of fewer than 25
  // rows (the screen model keeps 25 and the rest is clipped).
  virtual int visibleRows() const { return rows(); }
  // Whether the terminal shows colours (decides the colour-display flag).
  virtual bool colourDisplay() const = 0;
  virtual bool mouseAvailable() const = 0;
  // Shows the model (only what changed since the last call).
  virtual void present(const Screen& screen) = 0;
  // The next input event, waiting at most timeoutMs (0: just look; -1: wait
  // for ever). Nothing when the time ran out.
  virtual std::optional<InputEvent> poll(int timeoutMs) = 0;
  virtual void bell() = 0;
  // Leave full-screen mode before a child process runs, and come back after
  // (the next present() repaints everything).
  virtual void suspend() = 0;
  virtual void resume() = 0;
  virtual platform::Clock& clock() = 0;
};

}  // namespace textui
