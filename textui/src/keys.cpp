// Both key codings and the keyboard waits built on the backend's events.
#include "textui/keys.hpp"

#include <algorithm>
#include <cmath>

#include "textui/boxes.hpp"
#include "textui/ui.hpp"

namespace textui {

namespace key {

int toSignCoding(int waitCode) {
  if (waitCode >= 1 && waitCode <= 255) return waitCode;
  if (waitCode >= 256 && waitCode % 256 == 0 && waitCode / 256 <= 255) return -(waitCode / 256);
  return 0;  // no key, or a mouse click
}

int toWaitCoding(int signCode) {
  if (signCode < 0 && signCode >= -255) return -signCode * 256;
  if (signCode >= 0 && signCode <= 255) return signCode;
  return 0;
}

int keyCode(std::string_view text) {
  if (text.size() == 1) return static_cast<uint8_t>(text[0]);
  if (text.size() == 2) return -static_cast<int>(static_cast<uint8_t>(text[1]));
  return 0;
}

std::string keyText(int code) {
  if (code < 0 && code >= -255) return std::string{'\0', static_cast<char>(-code)};
  if (code >= 0 && code <= 255) return std::string(1, static_cast<char>(code));
  return {};
}

}  // namespace key

namespace {

constexpr int kPollSliceMs = 50;
constexpr int kDayHundredths = 8640000;
// Bounds the draining of already pending input, so that a flood of events
// can never keep a caller from returning.
constexpr int kMaxDrain = 4096;

void applyResize(Ui& ui) {
  const int oldRows = ui.screen.rows();
  ui.screen.setRows(ui.term.rows());
  mouseScreenResized(ui, oldRows);
  ++ui.resizes;
}

// Takes one event from the backend into the state. Returns its wait code when
// it is a key, 256 + buttons when it is a mouse press, otherwise 0.
int takeEvent(Ui& ui, const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      if (event.code == key::kUntypable) return ui.typedUnknown >= 32 ? ui.typedUnknown : 0;
      return event.code;
    case InputEvent::Kind::Mouse:
      mouseApplyEvent(ui, event);
      if (ui.mouse.present && event.press && ui.mouse.buttons != 0)
        return key::kMouseBase + ui.mouse.buttons;
      return 0;
    case InputEvent::Kind::Resize:
      applyResize(ui);
      return 0;
  }
  return 0;
}

bool isKey(int waitCode) { return waitCode > 0 && (waitCode < 256 || waitCode % 256 == 0); }

// The next key within timeoutMs (type-ahead first); mouse and resize events
// on the way only update the state. 0 when none came.
int nextKey(Ui& ui, int timeoutMs) {
  if (!ui.typeAhead.empty()) {
    const int code = ui.typeAhead.front();
    ui.typeAhead.pop_front();
    return code;
  }
  for (int drained = 0; drained < kMaxDrain; ++drained) {
    auto event = ui.term.poll(drained == 0 ? timeoutMs : 0);
    if (!event) return 0;
    const int code = takeEvent(ui, *event);
    if (isKey(code)) return code;
  }
  return 0;
}

void toggleSound(Ui& ui) {
  ui.soundOff = !ui.soundOff;
  struct NoticeShowing {
    Ui& ui;
    explicit NoticeShowing(Ui& u) : ui(u) { ui.inSoundNotice = true; }
    ~NoticeShowing() { ui.inSoundNotice = false; }
  } showing(ui);
  message(ui, ui.soundOff ? "Sound is now OFF" : "Sound is now ON", MessageMode::seconds(2), true);
  present(ui);
}

bool isSoundToggle(const Ui& ui, int code) {
  return code == key::wait(key::Alt1) && !ui.inSoundNotice;
}

void runIdle(Ui& ui, const std::function<void(Ui&)>& idleWork) {
  if (!idleWork) return;
  idleWork(ui);
  present(ui);
}

// The wait of waitKey. With stopOnResize a resize of the terminal ends it
// with kResized as soon as the screen model has taken the new rows.
int waitWithIdle(Ui& ui, const std::function<void(Ui&)>& idleWork, bool stopOnResize) {
  present(ui);
  const uint64_t resizesBefore = ui.resizes;
  bool first = true;
  for (;;) {
    if (!ui.typeAhead.empty()) {
      const int code = ui.typeAhead.front();
      ui.typeAhead.pop_front();
      if (isSoundToggle(ui, code)) {
        toggleSound(ui);
        continue;
      }
      return code;
    }
    // Look at once first, so that a button already held returns without delay.
    auto event = ui.term.poll(first ? 0 : kPollSliceMs);
    first = false;
    if (event) {
      const int code = takeEvent(ui, *event);
      if (stopOnResize && ui.resizes != resizesBefore) return key::kResized;
      if (isKey(code)) {
        if (isSoundToggle(ui, code)) {
          toggleSound(ui);
          continue;
        }
        return code;
      }
      if (code != 0) return code;  // a mouse press
    } else if (ui.mouse.present && ui.mouse.buttons != 0) {
      return key::kMouseBase + ui.mouse.buttons;
    }
    runIdle(ui, idleWork);
  }
}

const IdleWork::Work& idleOf(const Ui& ui, WaitContext context) {
  // Context None has no work of its own: whatever was stored there never runs.
  static const IdleWork::Work none;
  return context == WaitContext::None ? none : ui.idle[context];
}

}  // namespace

int waitKeyIdle(Ui& ui, const std::function<void(Ui&)>& idleWork) {
  return waitWithIdle(ui, idleWork, false);
}

int waitKey(Ui& ui, WaitContext context) { return waitWithIdle(ui, idleOf(ui, context), false); }

int waitKeyOrResize(Ui& ui, WaitContext context) {
  return waitWithIdle(ui, idleOf(ui, context), true);
}

int waitKeyIdleOrResize(Ui& ui, const std::function<void(Ui&)>& idleWork) {
  return waitWithIdle(ui, idleWork, true);
}

int getKeyOrResize(Ui& ui) {
  present(ui);
  const uint64_t resizesBefore = ui.resizes;
  for (;;) {
    if (!ui.typeAhead.empty()) {
      const int code = ui.typeAhead.front();
      ui.typeAhead.pop_front();
      return key::toSignCoding(code);
    }
    auto event = ui.term.poll(kPollSliceMs);
    if (!event) continue;
    const int code = takeEvent(ui, *event);
    if (ui.resizes != resizesBefore) return key::kResized;
    if (isKey(code)) return key::toSignCoding(code);
  }
}

void waitButtonsReleased(Ui& ui) {
  present(ui);
  while (ui.mouse.present && ui.mouse.buttons != 0 && ui.typeAhead.empty()) {
    auto event = ui.term.poll(kPollSliceMs);
    if (!event) continue;
    if (const int code = takeEvent(ui, *event); isKey(code)) ui.typeAhead.push_back(code);
  }
}

int getKey(Ui& ui) {
  present(ui);
  for (;;) {
    const int code = nextKey(ui, kPollSliceMs);
    if (code != 0) return key::toSignCoding(code);
  }
}

namespace {

// The wait of waitKeyTimed. With stopOnResize a resize of the terminal ends
// it with kResized (a key that came with it stays waiting).
int waitTimed(Ui& ui, double seconds, bool stopOnResize) {
  present(ui);
  platform::Clock& clock = ui.term.clock();
  const uint64_t resizesBefore = ui.resizes;
  // The wait is measured on the time of day in hundredths, modulo one day,
  // so that it survives midnight.
  double wanted = std::isfinite(seconds) ? seconds * 100.0 : 0.0;
  wanted = std::clamp(wanted, 0.0, static_cast<double>(kDayHundredths - 1));
  const int32_t duration = static_cast<int32_t>(std::lround(wanted));
  const int32_t start = clock.hundredths();
  for (bool looked = false;; looked = true) {
    const int32_t elapsed =
        ((clock.hundredths() - start) % kDayHundredths + kDayHundredths) % kDayHundredths;
    const int32_t left = duration - elapsed;
    if (left <= 0 && looked) return 0;  // a zero wait still looks once
    const int code = nextKey(ui, left <= 0 ? 0 : std::min(kPollSliceMs, left * 10));
    if (stopOnResize && ui.resizes != resizesBefore) {
      if (code != 0) ui.typeAhead.push_front(code);
      return key::kResized;
    }
    if (code != 0) return key::toSignCoding(code);
  }
}

}  // namespace

int waitKeyTimed(Ui& ui, double seconds) { return waitTimed(ui, seconds, false); }

int waitKeyTimedOrResize(Ui& ui, double seconds) { return waitTimed(ui, seconds, true); }

bool keyWaiting(Ui& ui) {
  present(ui);  // callers look between steps of work: show its progress
  if (!ui.typeAhead.empty()) return true;
  const int code = nextKey(ui, 0);
  if (code == 0) return false;
  ui.typeAhead.push_back(code);
  return true;
}

void flushKeys(Ui& ui) {
  ui.typeAhead.clear();
  for (int i = 0; i < kMaxDrain; ++i) {
    if (nextKey(ui, 0) == 0) return;
  }
}

}  // namespace textui
