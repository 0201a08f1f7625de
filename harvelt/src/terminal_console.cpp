#include "harvelt/terminal_console.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "textui/cp437.hpp"

namespace harvelt {

namespace {

constexpr int kCols = textui::Screen::kCols;
constexpr int kEscTimeoutMs = 30;  // a lone Esc is told from a sequence by this pause
// The signals that end the program, crashes among them, so that even a fault
// leaves a usable terminal; the stop key and the going on after any stop; and
// the resize.
constexpr std::array<int, 11> kRestoringSignals = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGABRT, SIGSEGV,
                                                   SIGBUS, SIGFPE,  SIGTSTP, SIGCONT, SIGWINCH};

static_assert(kRestoringSignals.size() == TerminalConsole::kHandledSignals);

// DOS colour number to ANSI colour number.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// What the signal handler needs; one terminal console at a time.
volatile sig_atomic_t g_rawActive = 0;
volatile sig_atomic_t g_resized = 0;
int g_inFd = -1;
int g_outFd = -1;
termios g_saved{};
termios g_raw{};
// What was installed before ours; a signal that ends the program goes on to it.
struct sigaction g_oldActions[kRestoringSignals.size()]{};

void restoreTerminalFromSignal() {
  if (g_rawActive) {
    tcsetattr(g_inFd, TCSANOW, &g_saved);
    g_rawActive = 0;
  }
  static constexpr char kReset[] = "\x1b[0m\r\n";
  if (g_outFd >= 0) {
    ssize_t ignored = ::write(g_outFd, kReset, sizeof kReset - 1);
    (void)ignored;
  }
}

// The stop key (Ctrl+Z): the shell gets the user's settings while the program
// is stopped; when it goes on, it takes its own back and repaints the screen,
// which the shell has written over.
void suspend() {
  const int savedErrno = errno;
  const bool wasRaw = g_rawActive;
  if (wasRaw) tcsetattr(g_inFd, TCSANOW, &g_saved);
  static constexpr char kReset[] = "\x1b[0m";
  if (g_outFd >= 0) {
    ssize_t ignored = ::write(g_outFd, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (wasRaw) tcsetattr(g_inFd, TCSANOW, &g_raw);
  g_resized = 1;
  errno = savedErrno;
}

// Going on after a stop the program did not see coming (SIGSTOP): the shell
// may have put its own settings on the terminal meanwhile.
void resume() {
  const int savedErrno = errno;
  if (g_rawActive) tcsetattr(g_inFd, TCSANOW, &g_raw);
  g_resized = 1;
  errno = savedErrno;
}

extern "C" void onSignal(int sig) {
  if (sig == SIGWINCH) {
    g_resized = 1;
    return;
  }
  if (sig == SIGTSTP) {
    suspend();
    return;
  }
  if (sig == SIGCONT) {
    resume();
    return;
  }
  restoreTerminalFromSignal();
  // The earlier handler (a sanitizer's report, say) or the default action
  // follows once we return: the raised signal is blocked until then, and a
  // fault recurs on return anyway.
  for (size_t i = 0; i < kRestoringSignals.size(); ++i) {
    if (kRestoringSignals[i] != sig) continue;
    sigaction(sig, &g_oldActions[i], nullptr);
    break;
  }
  raise(sig);
}

}  // namespace

std::string sgrForAttribute(uint8_t attr) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  std::string s = "\x1b[0";
  if (fg != 7) s += ";" + std::to_string(fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]);
  if (bg != 0) s += ";" + std::to_string(40 + kAnsiColour[bg]);
  if (attr & 0x80) s += ";5";
  return s + "m";
}

TerminalConsole::TerminalConsole(bool utf8, int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
  glyphs_.reserve(256);
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<uint8_t>(b);
    if (utf8) {
      glyphs_.push_back(textui::cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1)));
    } else {
      char look = textui::cp437ToAscii(byte);
      glyphs_.emplace_back(1, (look >= 32 && look < 127) ? look : '?');
    }
  }
  // The handlers first: from the switch to raw mode on, every signal finds them.
  for (size_t i = 0; i < kRestoringSignals.size(); ++i) {
    const int sig = kRestoringSignals[i];
    sigaction(sig, nullptr, &oldActions_[i]);
    // An ignored signal (a hang-up under nohup) stays ignored: the run goes on.
    const bool ignored = !(oldActions_[i].sa_flags & SA_SIGINFO) && oldActions_[i].sa_handler == SIG_IGN;
    installed_[i] = !ignored;
    if (ignored) continue;
    g_oldActions[i] = oldActions_[i];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = sig == SIGWINCH || sig == SIGTSTP || sig == SIGCONT ? SA_RESTART : 0;
    sigaction(sig, &action, nullptr);
  }
  g_outFd = outFd_;
  if (inFd_ >= 0 && isatty(inFd_) && tcgetattr(inFd_, &saved_) == 0) {
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));  // Enter arrives as CR
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_saved = saved_;
    g_raw = raw;
    g_inFd = inFd_;
    g_rawActive = 1;  // before the switch: a signal in between restores settings that are still the user's
    if (tcsetattr(inFd_, TCSANOW, &raw) == 0)
      rawMode_ = true;
    else
      g_rawActive = 0;
  }
  queryTerminalSize();
  repaintAll();
}

TerminalConsole::~TerminalConsole() {
  flush();
  const auto& cur = model_.screen().cursor;
  send(sgrForAttribute(7) + "\x1b[" + std::to_string(std::min(cur.row, termRows_)) + ";1H");
  // The settings back and the earlier handlers in place with our signals held
  // back meanwhile; one that came in the while goes to the earlier handler.
  sigset_t handled, before;
  sigemptyset(&handled);
  for (int sig : kRestoringSignals) sigaddset(&handled, sig);
  sigprocmask(SIG_BLOCK, &handled, &before);
  if (rawMode_) {
    tcsetattr(inFd_, TCSANOW, &saved_);
    g_rawActive = 0;
  }
  for (size_t i = 0; i < kRestoringSignals.size(); ++i)
    if (installed_[i]) sigaction(kRestoringSignals[i], &oldActions_[i], nullptr);
  g_outFd = -1;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalConsole::send(const std::string& bytes) {
  size_t done = 0;
  while (!outputBroken_ && done < bytes.size()) {
    ssize_t n = ::write(outFd_, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      outputBroken_ = true;  // the terminal is gone; the model still keeps the screen
  }
}

void TerminalConsole::queryTerminalSize() {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    termRows_ = std::min<int>(ws.ws_row, ScreenConsole::kRows);
    termCols_ = std::min<int>(ws.ws_col, kCols);
  }
}

void TerminalConsole::repaintAll() {
  send("\x1b[0m\x1b[H\x1b[2J");
  shownAttr_ = 7;
  for (int row = 1; row <= ScreenConsole::kRows; ++row)
    for (int col = 1; col <= kCols; ++col) shown_.set(row, col, textui::Cell{});
  fullPaint_ = true;
}

void TerminalConsole::paintRow(int row, std::string& out) {
  const auto& screen = model_.screen();
  int first = 0, last = 0;
  for (int col = 1; col <= termCols_; ++col) {
    if (screen.at(row, col) == shown_.at(row, col)) continue;
    if (!first) first = col;
    last = col;
  }
  if (!first) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(first) + "H";
  for (int col = first; col <= last; ++col) {
    textui::Cell cell = screen.at(row, col);
    if (cell.attr != shownAttr_) {
      out += sgrForAttribute(cell.attr);
      shownAttr_ = cell.attr;
    }
    out += glyphs_[cell.ch];
    shown_.set(row, col, cell);
  }
}

void TerminalConsole::flush() {
  if (g_resized) {
    g_resized = 0;
    queryTerminalSize();
    repaintAll();
  }
  std::string out;
  for (int row = 1; row <= termRows_; ++row)
    if (fullPaint_ || model_.rowDirty(row)) paintRow(row, out);
  model_.clearDirty();
  fullPaint_ = false;
  const auto& cur = model_.screen().cursor;
  const int row = std::min(cur.row, termRows_);
  const int col = std::min(cur.col, termCols_);
  // Readers ask for keys before every message: an unchanged screen costs nothing.
  if (out.empty() && row == shownRow_ && col == shownCol_) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  shownRow_ = row;
  shownCol_ = col;
  send(out);
}

void TerminalConsole::endLine() {
  model_.endLine();
  flush();
}

void TerminalConsole::carriageReturn() {
  model_.carriageReturn();
  flush();
}

void TerminalConsole::backspace() {
  model_.backspace();
  flush();
}

bool TerminalConsole::pump(int waitMs) {
  if (inFd_ < 0 || inputClosed_) return false;
  pollfd p{inFd_, POLLIN, 0};
  int ready = poll(&p, 1, waitMs);
  if (ready <= 0) return false;
  char buffer[256];
  ssize_t n = ::read(inFd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    inputClosed_ = true;
    return false;
  }
  std::vector<textui::InputEvent> events;
  for (ssize_t i = 0; i < n; ++i) decoder_.feed(static_cast<uint8_t>(buffer[i]), events);
  for (const auto& e : events)
    if (e.kind == textui::InputEvent::Kind::Key && e.code != 0) keys_.push_back(e.code);
  return true;
}

// An escape sequence or character cut between reads: wait briefly for the
// rest, else take what is held as typed.
void TerminalConsole::settle() {
  while (decoder_.holding()) {
    if (pump(kEscTimeoutMs)) continue;
    std::vector<textui::InputEvent> events;
    decoder_.timeout(events);
    for (const auto& e : events)
      if (e.kind == textui::InputEvent::Kind::Key && e.code != 0) keys_.push_back(e.code);
    break;
  }
}

bool TerminalConsole::keyWaiting() {
  flush();
  if (keys_.empty()) {
    while (pump(0)) {
    }
    settle();
  }
  return !keys_.empty();
}

int TerminalConsole::readKey() {
  flush();
  while (keys_.empty()) {
    if (inFd_ < 0 || inputClosed_) return 0;
    pump(-1);
    settle();
    flush();  // a resize while waiting repaints
  }
  int key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalConsole::flushKeys() {
  flush();
  if (rawMode_) tcflush(inFd_, TCIFLUSH);
  while (pump(0)) {
  }
  std::vector<textui::InputEvent> dropped;
  decoder_.timeout(dropped);
  keys_.clear();
}

}  // namespace harvelt
