#pragma once
// The program's hold on its terminal, one at a time: the user's settings
// saved and put back, raw input mode, and the signals that must not leave the
// terminal unusable.
//
// - Ending signals (hang-up, termination, interrupt, quit) and crashes (abort,
//   segmentation fault, bus error, arithmetic fault) give the terminal back
//   first, then go to what was installed before, or take their default
//   course. A program's own handler for an ending signal keeps it: the
//   terminal is then left to the program's normal end. A signal ignored at
//   the start stays ignored.
// - The stop key (SIGTSTP) gives the user's settings back while stopped;
//   going on after any stop (SIGCONT, also after a SIGSTOP from outside)
//   takes raw mode again and leaves a "continued" notice so that the owner
//   repaints everything. A resize leaves a "resized" notice.
// - At exit (atexit) a terminal still held is given back as well.
//
// The owner says which bytes give the terminal back (leave the alternate
// screen, mouse reporting off, normal cursor) and which take it again after
// a stop; the signal handlers write them with async-signal-safe calls only.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

class TerminalSession {
 public:
  struct Options {
    int inFd = 0;   // the keyboard; -1 for none
    int outFd = 1;  // where the screen goes
    // True: Ctrl+C and Ctrl+\ send their signals. False: they arrive as keys.
    // The stop key (Ctrl+Z) stops the program either way.
    bool interruptKeys = true;
  };

  // Installs the signal handlers and saves the settings of inFd when it is a
  // terminal; the terminal itself is not changed yet. Check ok().
  explicit TerminalSession(Options options);
  // Gives the terminal back when it is held and puts the earlier handlers
  // back, with the handled signals held off meanwhile: one that arrives in
  // between goes to the earlier handler.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // False when the session could not be set up (another one is active, no
  // pipe for the notices); error() says why.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // Whether the keyboard is a terminal whose settings were saved.
  bool keyboardIsTerminal() const;

  // giveBack: written whenever the terminal is given back by this session (a
  // stop, an ending signal, a crash, exit, giveBack()). takeAgain: written
  // when the terminal is taken again after a stop.
  void setBytes(std::string_view giveBack, std::string_view takeAgain);

  // Raw mode on: no line editing or echo, CR arrives as typed, no flow
  // control, one byte at a time. From here the terminal counts as held.
  // False when the settings could not be changed (input not a terminal).
  bool take();
  // The user's settings back. writeBytes: also write the give-back bytes
  // (false when the owner's library has already restored the screen).
  void giveBack(bool writeBytes = true);
  bool held() const;

  // Readable when notices are waiting (for poll() beside the keyboard).
  int noticeFd() const;
  struct Notices {
    bool resized = false;
    bool continued = false;  // going on after a stop: repaint everything
  };
  // The notices since the last call; none when nothing happened.
  Notices takeNotices();

  enum class Input { Ready, Nothing, Gone };
  // Waits up to timeoutMs (-1: no limit) for keyboard input or a notice.
  // Ready: bytes or notices are waiting (or a signal cut the wait short).
  // Nothing: the time ran out. Gone: the keyboard was closed or hung up and
  // nothing is left to read, so waiting again would return at once for ever.
  Input wait(int timeoutMs);
  // Reads waiting keyboard bytes without blocking: the count; 0 when none is
  // waiting (or a signal came); -1 when the keyboard is gone (end of input,
  // hang-up, a closed descriptor).
  ssize_t read(char* buffer, size_t size);

  // Blocks the handled signals for the life of the guard, so that a change of
  // the terminal and the session's record of it happen as one step.
  class SignalsHeld {
   public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

   private:
    sigset_t before_;
  };

 private:
  void close();

  Options options_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace platform
