/*
 * Turns the bytes a terminal session delivers into input events, handed out one per poll. Decoded
 * events wait in a queue that poll serves first; only when it is empty does poll wait for bytes,
 * feed them to the decoder and look again. Once the input has ended a flag stays set, and polls
 * then report that instead of waiting.
 */
#include "textui/terminal_input.hpp"

#include <termios.h>

#include <algorithm>

#include "platform/clock.hpp"
#include "textui/input_charset.hpp"

namespace textui {

using platform::TerminalSession;

TerminalInput::TerminalInput(TerminalSession& session, std::function<void()> afterWait,
                             std::function<void()> onGone)
    : session_(session),
      afterWait_(std::move(afterWait)),
      onGone_(std::move(onGone)),
      decoder_(localeInputCharset()) {}

std::optional<InputEvent> TerminalInput::poll(int timeoutMs) {
  platform::Clock& clk = platform::systemClock();
  const int64_t deadline = clk.monotonicMs() + std::max(timeoutMs, 0);
  bool looked = false;  // even a zero timeout looks at the input once
  for (;;) {
    // Queued events go out before gone_ is looked at, so keys read just before the input ended
    // still arrive.
    if (!pending_.empty()) {
      InputEvent e = pending_.front();
      pending_.pop_front();
      return e;
    }
    if (gone_) {
      keyboardGone();  // an owner that throws does so again rather than wait for nothing
      return std::nullopt;
    }
    const int64_t now = clk.monotonicMs();
    // Held bytes may be the start of a longer sequence; after kEscapeMs without another byte they
    // are settled as they stand. The decoder must let go of them here, or this loop would spin.
    if (decoder_.holding() && now - lastByteMs_ >= kEscapeMs) {
      std::vector<InputEvent> out;
      decoder_.timeout(out);
      pending_.insert(pending_.end(), out.begin(), out.end());
      continue;
    }
    if (looked && timeoutMs >= 0 && now >= deadline) return std::nullopt;
    int64_t wait = timeoutMs < 0 ? -1 : deadline - now;
    if (decoder_.holding()) {
      // Above zero, as the expired case was taken earlier in this pass. It also bounds an endless
      // wait (-1), so held bytes are settled on time.
      const int64_t escape = kEscapeMs - (now - lastByteMs_);
      wait = wait < 0 ? escape : std::min(wait, escape);
    }
    waitForBytes(static_cast<int>(wait));
    looked = true;
  }
}

void TerminalInput::waitForBytes(int waitMs) {
  const TerminalSession::Input in = session_.wait(waitMs);
  if (afterWait_) afterWait_();
  if (in == TerminalSession::Input::Nothing) return;
  if (in == TerminalSession::Input::Gone) return keyboardGone();
  char buf[256];
  const ssize_t n = session_.read(buf, sizeof buf);
  if (n > 0) {
    std::vector<InputEvent> out;
    for (ssize_t i = 0; i < n; ++i) decoder_.feed(static_cast<uint8_t>(buf[i]), out);
    pending_.insert(pending_.end(), out.begin(), out.end());
    lastByteMs_ = platform::systemClock().monotonicMs();
  } else if (n < 0) {
    keyboardGone();
  }
}

void TerminalInput::keyboardGone() {
  gone_ = true;
  if (onGone_) onGone_();
}

void TerminalInput::drop(int inFd) {
  if (session_.held()) ::tcflush(inFd, TCIFLUSH);
  char buf[256];
  while (!gone_) {
    const TerminalSession::Input in = session_.wait(0);
    if (in == TerminalSession::Input::Nothing) break;
    const ssize_t n = in == TerminalSession::Input::Gone ? -1 : session_.read(buf, sizeof buf);
    if (n < 0) gone_ = true;  // no key can come now; the owner finds out at its next poll
    if (n <= 0) break;
  }
  // A half-read sequence must go too, or the next key could be taken as its continuation.
  decoder_.reset();
  pending_.clear();
}

}  // namespace textui
