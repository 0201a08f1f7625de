#pragma once
// The skeleton of every dialog: a scope that puts the caller's screen state
// back however the dialog ends, and the loop that draws the dialog, waits for
// a key and hands it to the dialog until the dialog leaves with its result.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "textui/keys.hpp"
#include "textui/ui.hpp"

namespace textui {

// Saves on entry and restores on every way out, exceptions included: the
// screen's cells, the cursor (position, shape, visibility), the current
// colours, the mouse limits, pointer shape and visibility, and the idle work
// of every key wait context. The pointer goes back to the terminal's own,
// wherever the screen moved it.
class ScreenScope {
 public:
  explicit ScreenScope(Ui& ui);
  ~ScreenScope();
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

  // Puts everything back now (and again on leaving the scope).
  void restore();

 private:
  Ui& ui_;
  SavedScreen screen_;
  Rect mouseLimits_;
  bool mouseVisible_;
  int pointerChar_;
  IdleWork idle_;
};

// What a dialog tells its loop after a key.
enum class Step { Stay, Redraw, Leave };

template <typename Result>
class Outcome {
 public:
  static Outcome stay() { return Outcome(Step::Stay, std::nullopt); }
  static Outcome redraw() { return Outcome(Step::Redraw, std::nullopt); }
  static Outcome leave(Result result = Result{}) { return Outcome(Step::Leave, std::move(result)); }

  Step step() const { return step_; }
  Result take() { return std::move(result_).value_or(Result{}); }

 private:
  Outcome(Step step, std::optional<Result> result) : step_(step), result_(std::move(result)) {}
  Step step_;
  std::optional<Result> result_;
};

// The coding in which a dialog reads its keys: the wait coding of waitKey
// (with clicks, Alt+1 and the idle work of a context) or the sign coding of
// getKey (keys only).
enum class KeyCoding { Wait, Sign };

template <typename Result = std::monostate>
struct Dialog {
  // Paints the whole dialog: first, after Step::Redraw and after a resize of
  // the terminal (ui.screen.rows() then holds the new row count).
  std::function<void(Ui&)> draw;
  // Acts on one key in the dialog's coding.
  std::function<Outcome<Result>(Ui&, int key)> onKey;
  KeyCoding coding = KeyCoding::Wait;
  // The idle work while the dialog waits (wait coding only): that of a
  // context, or work of the dialog's own when idle is set.
  WaitContext context = WaitContext::None;
  std::function<void(Ui&)> idle;
  // Optional: work just before and just after each wait (lighting the
  // selection, showing and hiding the pointer).
  std::function<void(Ui&)> beforeWait;
  std::function<void(Ui&)> afterWait;
  // Optional: reads the next key in place of the wait, such as a line edit
  // that hands back the key that ended it (key::kResized repaints).
  std::function<int(Ui&)> read;
  // Optional (sign coding): the dialog's time in seconds. When it runs out
  // before a key, onKey gets 0; a resize does not start it again.
  double seconds = 0;
};

// The time a timed dialog has left, on the clock of the terminal.
class DialogTimer {
 public:
  DialogTimer(Ui& ui, double seconds);
  bool timed() const { return seconds_ > 0; }
  double left() const;  // in seconds, never below 0

 private:
  Ui& ui_;
  double seconds_;
  int32_t start_;  // hundredths of the day
};

// One wait of the dialog loop: a key in the coding, or key::kResized.
int dialogWait(Ui& ui, KeyCoding coding, WaitContext context, const std::function<void(Ui&)>& idle);

// The screen as it stands for some seconds (above 0) or until a key, which
// is dropped: a dialog whose screen the model already holds, so that a
// resize shows it again at once on the new rows, the time going on.
void pause(Ui& ui, double seconds);

// Runs the dialog until it leaves; returns the result it left with.
template <typename Result>
Result runDialog(Ui& ui, const Dialog<Result>& dialog) {
  dialog.draw(ui);
  const DialogTimer timer(ui, dialog.seconds);
  for (;;) {
    if (dialog.beforeWait) dialog.beforeWait(ui);
    const int code = dialog.read           ? dialog.read(ui)
                     : timer.timed()       ? waitKeyTimedOrResize(ui, timer.left())
                                           : dialogWait(ui, dialog.coding, dialog.context, dialog.idle);
    if (dialog.afterWait) dialog.afterWait(ui);
    if (code == key::kResized) {
      dialog.draw(ui);
      continue;
    }
    Outcome<Result> outcome = dialog.onKey(ui, code);
    if (outcome.step() == Step::Leave) return outcome.take();
    if (outcome.step() == Step::Redraw) dialog.draw(ui);
  }
}

}  // namespace textui
