/*
 * Keeps what a dialog disturbs and supplies its waiting. A ScreenScope copies the screen, mouse
 * and idle state when built and puts it back when destroyed. DialogTimer measures the time left
 * from its construction, and dialogWait picks the key wait.
 */
#include "textui/dialog.hpp"

#include <algorithm>

#include "textui/mouse.hpp"

namespace textui {

ScreenScope::ScreenScope(Ui& ui)
    : ui_(ui),
      screen_(saveScreen(ui)),
      mouseLimits_(ui.mouse.limits),
      mouseVisible_(ui.mouse.visible),
      pointerChar_(ui.mouse.pointerChar),
      idle_(ui.idle) {}

ScreenScope::~ScreenScope() { restore(); }

void ScreenScope::restore() {
  ui_.idle = idle_;
  mouseLimits(ui_, mouseLimits_);
  mouseFollowTerminal(ui_);
  mouseCursor(ui_, pointerChar_);
  if (mouseVisible_) {
    mouseShow(ui_);
  } else {
    mouseHide(ui_);
  }
  restoreScreen(ui_, screen_);
}

namespace {
constexpr int32_t kDayHundredths = 8640000;
}  // namespace

// Give less than 86400 seconds: the elapsed time wraps after a day, so a longer wait would never
// reach zero.
DialogTimer::DialogTimer(Ui& ui, double seconds)
    : ui_(ui), seconds_(seconds), start_(ui.term.clock().hundredths()) {}

// Started at 8639900 and read at 100, the difference of -8639800 becomes 200, so 2 seconds have
// passed.
double DialogTimer::left() const {
  // Modulo one day, as the timed wait counts, so that it survives midnight.
  const int32_t elapsed =
      ((ui_.term.clock().hundredths() - start_) % kDayHundredths + kDayHundredths) % kDayHundredths;
  return std::max(0.0, seconds_ - elapsed / 100.0);
}

// Sign coding takes precedence and uses neither idle nor context; an idle function in turn
// displaces context.
int dialogWait(Ui& ui, KeyCoding coding, WaitContext context,
               const std::function<void(Ui&)>& idle) {
  if (coding == KeyCoding::Sign) return getKeyOrResize(ui);
  return idle ? waitKeyIdleOrResize(ui, idle) : waitKeyOrResize(ui, context);
}

void pause(Ui& ui, double seconds) {
  Dialog<> d;
  d.draw = [](Ui&) {};  // the wait presents the model, new rows and all
  d.onKey = [](Ui&, int) { return Outcome<std::monostate>::leave(); };
  d.coding = KeyCoding::Sign;
  d.seconds = seconds;
  runDialog(ui, d);
}

}  // namespace textui
