#include "platform/terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

enum class Kind { Ending, Crash, Stop, Continue, Resize };

struct Handled {
  int sig;
  Kind kind;
  bool installed = false;
  struct sigaction old = {};  // what was there before ours
};

Handled gHandled[] = {{SIGTERM, Kind::Ending}, {SIGHUP, Kind::Ending},   {SIGINT, Kind::Ending},
                      {SIGQUIT, Kind::Ending}, {SIGABRT, Kind::Crash},   {SIGSEGV, Kind::Crash},
                      {SIGBUS, Kind::Crash},   {SIGFPE, Kind::Crash},    {SIGTSTP, Kind::Stop},
                      {SIGCONT, Kind::Continue}, {SIGWINCH, Kind::Resize}};

// What the handlers touch: plain data, prepared before the terminal is held.
volatile sig_atomic_t gActive = 0;    // a session exists
volatile sig_atomic_t gHeld = 0;      // the terminal is in the program's hands
volatile sig_atomic_t gStopping = 0;  // our stop handler is waiting to go on
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gContinued = 0;
int gTtyFd = -1;  // our own descriptor of the keyboard terminal, for its settings
int gOutFd = -1;
termios gSaved;
termios gRaw;
bool gHaveRaw = false;
int gPipe[2] = {-1, -1};
char gGiveBack[512];
size_t gGiveBackLength = 0;
char gTakeAgain[512];
size_t gTakeAgainLength = 0;

void writeAll(int fd, const char* p, size_t n) {
  while (fd >= 0 && n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void notice(volatile sig_atomic_t& flag) {
  flag = 1;
  char c = 'N';
  if (gPipe[1] >= 0) {
    ssize_t ignored = ::write(gPipe[1], &c, 1);  // a full pipe already wakes the owner
    (void)ignored;
  }
}

// Async-signal-safe from here to the handlers' end.
void giveBackNow(bool writeBytes) {
  if (!gHeld) return;
  gHeld = 0;
  if (writeBytes) writeAll(gOutFd, gGiveBack, gGiveBackLength);
  if (gTtyFd >= 0) ::tcsetattr(gTtyFd, TCSANOW, &gSaved);
}

void takeAgainNow() {
  if (gHaveRaw) ::tcsetattr(gTtyFd, TCSANOW, &gRaw);
  writeAll(gOutFd, gTakeAgain, gTakeAgainLength);
  notice(gContinued);
}

bool ownHandler(const struct sigaction& a) { return a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN; }

// The stop key: the user's settings while stopped, ours again on going on.
void stopNow() {
  const int savedErrno = errno;
  const bool wasHeld = gHeld;
  if (wasHeld) {
    writeAll(gOutFd, gGiveBack, gGiveBackLength);
    if (gTtyFd >= 0) ::tcsetattr(gTtyFd, TCSANOW, &gSaved);
  }
  struct sigaction stop{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours{};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  gStopping = 1;
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stopped here until continued
  ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
  gStopping = 0;
  ::sigaction(SIGTSTP, &ours, nullptr);
  if (wasHeld && gHeld) takeAgainNow();
  errno = savedErrno;
}

void onSignal(int sig, siginfo_t* info, void* context) {
  Handled* h = nullptr;
  for (Handled& each : gHandled)
    if (each.sig == sig) h = &each;
  if (h == nullptr) return;
  switch (h->kind) {
    case Kind::Resize: {
      const int savedErrno = errno;
      notice(gResized);
      errno = savedErrno;
      return;
    }
    case Kind::Stop: stopNow(); return;
    case Kind::Continue: {
      // Our own stop takes the terminal again itself; after a stop from
      // outside the shell may have put its settings on the terminal.
      const int savedErrno = errno;
      if (!gStopping && gHeld) takeAgainNow();
      errno = savedErrno;
      return;
    }
    case Kind::Ending:
    case Kind::Crash: break;
  }
  // A program's handler for an ending signal keeps it (the program ends
  // through its normal path). Otherwise, and always for a crash, the terminal
  // is given back first; then the earlier handler runs, or the signal takes
  // its default course (a fault recurs on return and meets the default).
  const bool own = ownHandler(h->old);
  if (h->kind == Kind::Crash || !own) giveBackNow(true);
  if (own && (h->old.sa_flags & SA_SIGINFO)) {
    h->old.sa_sigaction(sig, info, context);
  } else if (own) {
    h->old.sa_handler(sig);
  } else {
    ::sigaction(sig, &h->old, nullptr);
    ::raise(sig);  // delivered once this handler returns
  }
}

void restoreAtExit() {
  if (gActive) giveBackNow(true);
}

void copyBytes(std::string_view from, char* to, size_t capacity, size_t& length) {
  length = std::min(from.size(), capacity);
  std::memcpy(to, from.data(), length);
}

}  // namespace

TerminalSession::SignalsHeld::SignalsHeld() {
  sigset_t handled;
  sigemptyset(&handled);
  for (const Handled& h : gHandled) sigaddset(&handled, h.sig);
  ::sigprocmask(SIG_BLOCK, &handled, &before_);
}

TerminalSession::SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

TerminalSession::TerminalSession(Options options) : options_(options) {
  if (gActive) {
    error_ = "the terminal is already in use by another screen";
    return;
  }
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error_ = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return;
  }
  SignalsHeld held;
  gPipe[0] = fds[0];
  gPipe[1] = fds[1];
  gOutFd = options_.outFd;
  gTtyFd = -1;
  gHeld = 0;
  gHaveRaw = false;
  gResized = 0;
  gContinued = 0;
  gGiveBackLength = 0;
  gTakeAgainLength = 0;
  if (options_.inFd >= 0 && ::isatty(options_.inFd) && ::tcgetattr(options_.inFd, &gSaved) == 0)
    gTtyFd = ::fcntl(options_.inFd, F_DUPFD_CLOEXEC, 3);  // survives a close of the keyboard
  for (Handled& h : gHandled) {
    h.installed = false;
    if (::sigaction(h.sig, nullptr, &h.old) != 0) continue;
    // An ignored signal (a hang-up under nohup) stays ignored.
    if (!(h.old.sa_flags & SA_SIGINFO) && h.old.sa_handler == SIG_IGN) continue;
    struct sigaction ours{};
    ours.sa_sigaction = onSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    h.installed = ::sigaction(h.sig, &ours, nullptr) == 0;
  }
  static bool atexitRegistered = false;
  if (!atexitRegistered) atexitRegistered = std::atexit(restoreAtExit) == 0;
  gActive = 1;
  ok_ = true;
}

TerminalSession::~TerminalSession() { close(); }

void TerminalSession::close() {
  if (!ok_) return;
  SignalsHeld held;
  giveBackNow(true);
  for (Handled& h : gHandled) {
    if (h.installed) ::sigaction(h.sig, &h.old, nullptr);
    h.installed = false;
  }
  for (int& fd : gPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (gTtyFd >= 0) ::close(gTtyFd);
  gTtyFd = -1;
  gOutFd = -1;
  gActive = 0;
  ok_ = false;
}

bool TerminalSession::keyboardIsTerminal() const { return ok_ && gTtyFd >= 0; }

void TerminalSession::setBytes(std::string_view giveBack, std::string_view takeAgain) {
  SignalsHeld held;
  copyBytes(giveBack, gGiveBack, sizeof gGiveBack, gGiveBackLength);
  copyBytes(takeAgain, gTakeAgain, sizeof gTakeAgain, gTakeAgainLength);
}

bool TerminalSession::take() {
  if (!ok_) return false;
  SignalsHeld held;
  gHeld = 1;  // the output is ours from here, whatever the keyboard is
  termios raw{};
  if (gTtyFd < 0 || ::tcgetattr(gTtyFd, &raw) != 0) return false;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  raw.c_lflag |= ISIG;  // the stop key stops; see below for the others
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));  // Enter arrives as CR
  raw.c_cflag = static_cast<tcflag_t>((raw.c_cflag & ~CSIZE) | CS8);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (!options_.interruptKeys) {
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  }
  if (::tcsetattr(gTtyFd, TCSANOW, &raw) != 0) return false;
  gRaw = raw;
  gHaveRaw = true;
  return true;
}

void TerminalSession::giveBack(bool writeBytes) {
  if (!ok_) return;
  SignalsHeld held;
  giveBackNow(writeBytes);
}

bool TerminalSession::held() const { return ok_ && gHeld; }

int TerminalSession::noticeFd() const { return gPipe[0]; }

TerminalSession::Notices TerminalSession::takeNotices() {
  Notices n;
  if (!ok_ || (!gResized && !gContinued)) return n;
  char buf[64];
  while (::read(gPipe[0], buf, sizeof buf) > 0) {
  }
  // Read after the pipe is drained: a signal in between leaves its byte, and
  // the owner only wakes once more for nothing.
  n.resized = gResized;
  gResized = 0;
  n.continued = gContinued;
  gContinued = 0;
  return n;
}

TerminalSession::Input TerminalSession::wait(int timeoutMs) {
  if (gResized || gContinued) return Input::Ready;
  pollfd fds[2] = {{gPipe[0], POLLIN, 0}, {options_.inFd, POLLIN, 0}};
  const nfds_t count = options_.inFd >= 0 ? 2 : 1;
  int r = ::poll(fds, count, timeoutMs);
  if (r < 0) return Input::Ready;  // a signal: its notice is looked at next
  if (r == 0) return Input::Nothing;
  if (count == 2 && !(fds[1].revents & POLLIN) && (fds[1].revents & (POLLNVAL | POLLHUP | POLLERR)))
    return Input::Gone;
  return Input::Ready;
}

ssize_t TerminalSession::read(char* buffer, size_t size) {
  if (options_.inFd < 0) return -1;
  pollfd p{options_.inFd, POLLIN, 0};
  int r = ::poll(&p, 1, 0);
  if (r < 0) return 0;
  if (r == 0) return 0;
  if (!(p.revents & POLLIN)) return -1;  // closed or hung up with nothing left
  ssize_t n = ::read(options_.inFd, buffer, size);
  if (n > 0) return n;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;  // end of input, or the terminal hung up (EIO)
}

}  // namespace platform
