#pragma once
// Keys from a terminal session, for every terminal backend: the bytes are read
// as they come and decoded by KeyDecoder; a lone Esc is told from the start of
// a sequence by a pause of kEscapeMs after it.
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/terminal_session.hpp"
#include "textui/input.hpp"

namespace textui {

class TerminalInput {
 public:
  static constexpr int kEscapeMs = 30;

  // afterWait: run after every wait, so that the owner takes the session's
  // notices (a resize, a going on after a stop). onGone: run when the
  // keyboard has gone (end of input, hang-up), and at every poll after
  // that; it may throw. Otherwise poll() finds nothing from then on. The caller's main has set the locale, which
  // decides how typed characters are read.
  TerminalInput(platform::TerminalSession& session, std::function<void()> afterWait,
                std::function<void()> onGone = {});

  // The next event, waiting at most timeoutMs (0: just look once; -1: no
  // limit). Nothing when the time ran out or the keyboard is gone.
  std::optional<InputEvent> poll(int timeoutMs);
  // An event of the owner's own (a resize) in line with the keys.
  void push(InputEvent event) { pending_.push_back(event); }
  // Half a sequence from before a stop or a child means nothing now.
  void reset() { decoder_.reset(); }
  // Everything typed so far, read or not, is dropped.
  void drop(int inFd);
  bool holding() const { return decoder_.holding(); }
  bool gone() const { return gone_; }

 private:
  void waitForBytes(int waitMs);
  void keyboardGone();

  platform::TerminalSession& session_;
  std::function<void()> afterWait_;
  std::function<void()> onGone_;
  KeyDecoder decoder_;
  std::deque<InputEvent> pending_;
  int64_t lastByteMs_ = 0;
  bool gone_ = false;
};

}  // namespace textui
