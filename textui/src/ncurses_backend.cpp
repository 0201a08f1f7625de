// The real terminal. Output goes through ncursesw (only changed cells are
// drawn); input is read as raw bytes with poll() and decoded by KeyDecoder,
// because ncurses' own decoding misreads Home/End under tmux, knows no Alt and
// only the old mouse format.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include "textui/ncurses_backend.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "textui/cp437.hpp"

namespace textui {

namespace {

constexpr int kEscapeMs = 30;  // a lone Esc: no further byte within this time
constexpr char kMouseOn[] = "\033[?1000h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1000l";

// What the signal handlers may touch: plain data prepared beforehand.
int gSignalPipe[2] = {-1, -1};
termios gSavedTermios;
bool gHaveTermios = false;
char gRestoreBytes[512];
size_t gRestoreLength = 0;
volatile sig_atomic_t gTerminalTaken = 0;
struct sigaction gOldWinch;
// Signals that end the program, and what was installed for them before ours.
// Crashes are among them, so that even a fault leaves a usable terminal.
struct FatalSignal {
  int sig;
  bool crash;  // the terminal is given back even before a handler of the program
  bool caught = false;
  struct sigaction old = {};
};
FatalSignal gFatal[] = {{SIGTERM, false}, {SIGHUP, false},  {SIGINT, false}, {SIGQUIT, false},
                        {SIGABRT, true},  {SIGSEGV, true},  {SIGBUS, true},  {SIGFPE, true}};
NcursesBackend::State* gActive = nullptr;

void writeAll(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void onWinch(int) {
  int saved = errno;
  char c = 'W';
  if (gSignalPipe[1] >= 0) {
    ssize_t ignored = ::write(gSignalPipe[1], &c, 1);  // a full pipe already says "resized"
    (void)ignored;
  }
  errno = saved;
}

// Gives the terminal back with async-signal-safe calls only.
void restoreTerminalNow() {
  if (!gTerminalTaken) return;
  gTerminalTaken = 0;
  writeAll(gRestoreBytes, gRestoreLength);
  if (gHaveTermios) ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTermios);
}

// A signal that ends the program. A program that handles a hang-up,
// termination or interrupt itself keeps it (it ends through the destructor).
// Otherwise, and always for a crash, the terminal is given back first; then
// the earlier handler runs, or the signal takes its default course (a fault
// recurs on return and then meets the default action).
void onFatal(int sig, siginfo_t* info, void* context) {
  for (FatalSignal& f : gFatal) {
    if (f.sig != sig) continue;
    const bool programHandler = (f.old.sa_flags & SA_SIGINFO) ||
                                (f.old.sa_handler != SIG_DFL && f.old.sa_handler != SIG_IGN);
    if (f.crash || !programHandler) restoreTerminalNow();
    if (f.old.sa_flags & SA_SIGINFO) {
      f.old.sa_sigaction(sig, info, context);
    } else if (programHandler) {
      f.old.sa_handler(sig);
    } else {
      ::sigaction(sig, &f.old, nullptr);
      ::raise(sig);  // delivered once this handler returns
    }
    return;
  }
}

void appendRestore(const char* s) {
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(s);
  if (gRestoreLength + n >= sizeof gRestoreBytes) return;
  std::memcpy(gRestoreBytes + gRestoreLength, s, n);
  gRestoreLength += n;
}

const char* capability(const char* name) {
  const char* s = tigetstr(name);
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

bool terminalHasMouse() {
  const char* term = std::getenv("TERM");
  std::string t = term ? term : "";
  for (const char* family : {"xterm", "tmux", "screen", "rxvt"})
    if (t.find(family) != std::string::npos) return true;
  const char* kmous = capability("kmous");
  return kmous != nullptr && *kmous != '\0';
}

wchar_t asciiGlyph(uint8_t ch) {
  char a = cp437ToAscii(ch);
  return (a >= 32 && a < 127) ? static_cast<wchar_t>(a) : L' ';
}

void restoreAtExit();

}  // namespace

struct NcursesBackend::State {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  ColourDepth depth = ColourDepth::None;
  bool mouse = false;
  bool suspended = false;
  bool fullRepaint = true;
  Screen model;            // the model as last presented
  bool haveModel = false;
  std::vector<Cell> last;  // the cells as drawn on the terminal
  int lastRows = 0;
  bool lastBlink = true;
  int cursorVisibility = -1;
  const char* setCursorStyle = nullptr;    // the terminal's Ss and Se, when it has them
  const char* resetCursorStyle = nullptr;
  int shownCursorStyle = -1;
  std::array<short, 256> pairs{};  // 16 x 16 colours to curses pair, 0: none yet
  int nextPair = 1;
  KeyDecoder decoder;
  std::deque<InputEvent> pending;
  int64_t lastByteMs = 0;

  void mouseOn() {
    if (mouse) writeAll(kMouseOn, sizeof kMouseOn - 1);
  }
  void mouseOff() {
    if (mouse) writeAll(kMouseOff, sizeof kMouseOff - 1);
  }

  short pairFor(int fg, int bg) {
    if (fg == COLOR_WHITE && bg == COLOR_BLACK) return 0;  // curses' own pair 0
    short& p = pairs[static_cast<size_t>(fg * 16 + bg)];
    if (p == 0 && nextPair < COLOR_PAIRS && nextPair <= 256) {
      if (init_pair(static_cast<short>(nextPair), static_cast<short>(fg), static_cast<short>(bg)) == OK)
        p = static_cast<short>(nextPair++);
    }
    return p;
  }

  wchar_t glyph(uint8_t ch) const {
    if (!utf8) return asciiGlyph(ch);
    char32_t u = cp437ToUnicode(ch);
    auto wc = static_cast<wchar_t>(u);
    return (u >= 32 && ::wcwidth(wc) == 1) ? wc : asciiGlyph(ch);
  }

  void drawCell(int row, int col, Cell cell, bool blinkMode) {
    CellStyle style = cellStyle(cell.attr, blinkMode, depth);
    attr_t a = A_NORMAL;
    if (style.bold) a |= A_BOLD;
    if (style.blink) a |= A_BLINK;
    if (style.reverse) a |= A_REVERSE;
    short pair = depth == ColourDepth::None ? 0 : pairFor(style.fg, style.bg);
    wchar_t text[2] = {glyph(cell.ch), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, a, pair, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);  // the bottom-right cell reports ERR but is drawn
  }

  // Draws the model: the cells that changed since the last paint, or all of
  // them after a resume, a resize or a switch of the blink mode.
  void paint() {
    if (suspended || screen == nullptr || !haveModel) return;
    const int modelRows = model.rows();
    const bool full = fullRepaint || modelRows != lastRows || model.blink != lastBlink;
    if (full) {
      erase();  // parts of a larger terminal outside the model stay blank
      last.assign(static_cast<size_t>(modelRows * Screen::kCols), Cell{});
    }
    const int visibleRows = std::min(modelRows, LINES);  // a smaller terminal is clipped
    const int visibleCols = std::min(Screen::kCols, COLS);
    for (int r = 1; r <= visibleRows; ++r) {
      for (int c = 1; c <= visibleCols; ++c) {
        Cell cell = model.at(r, c);
        Cell& drawn = last[static_cast<size_t>((r - 1) * Screen::kCols + (c - 1))];
        if (full || cell != drawn) drawCell(r, c, cell, model.blink);
        drawn = cell;
      }
    }
    lastRows = modelRows;
    lastBlink = model.blink;
    fullRepaint = false;

    const Cursor& cur = model.cursor;
    const bool shown = cur.visible && cur.row >= 1 && cur.row <= visibleRows && cur.col >= 1 &&
                       cur.col <= visibleCols;
    const int visibility = !shown ? 0 : cur.startLine <= 2 ? 2 : 1;  // a tall shape: block
    if (visibility != cursorVisibility) {
      curs_set(visibility);
      cursorVisibility = visibility;
    }
    if (shown) move(cur.row - 1, cur.col - 1);
    refresh();
    const int style = cursorStyle(cur.startLine, cur.endLine);
    if (shown && setCursorStyle && style != shownCursorStyle) {
      if (const char* bytes = tiparm(setCursorStyle, style)) writeAll(bytes, std::strlen(bytes));
      shownCursorStyle = style;
    }
  }

  // The terminal's own cursor style back, before a child or at the end.
  void resetCursor() {
    if (resetCursorStyle && shownCursorStyle >= 0) writeAll(resetCursorStyle, std::strlen(resetCursorStyle));
    shownCursorStyle = -1;
  }

  // The program learns of the new size by the Resize event; until it draws
  // again the terminal shows the last model, repainted in full.
  void resizeFromTerminal() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      resizeterm(ws.ws_row, ws.ws_col);
    fullRepaint = true;
    paint();
    pending.push_back(InputEvent{InputEvent::Kind::Resize});
  }

  void feedBytes(const char* bytes, size_t n) {
    std::vector<InputEvent> out;
    for (size_t i = 0; i < n; ++i) decoder.feed(static_cast<uint8_t>(bytes[i]), out);
    pending.insert(pending.end(), out.begin(), out.end());
  }

  // Waits up to waitMs (-1: no limit) for input or a resize and takes it in.
  void waitForInput(int waitMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
    int r = ::poll(fds, 2, waitMs);
    if (r <= 0) return;  // time ran out, or a signal (its byte is read next time)
    if (fds[1].revents & POLLIN) {
      char buf[64];
      bool resized = false;
      ssize_t n;
      while ((n = ::read(gSignalPipe[0], buf, sizeof buf)) > 0) resized = true;
      if (resized) resizeFromTerminal();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) {
        feedBytes(buf, static_cast<size_t>(n));
        lastByteMs = platform::systemClock().monotonicMs();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        terminalGone();
      }
    }
  }

  // The terminal closed its end: the same as a hang-up, and should the
  // program carry on after that, an error instead of waiting for ever.
  [[noreturn]] static void terminalGone() {
    ::raise(SIGHUP);
    throw std::runtime_error("the terminal has gone away (end of input)");
  }
};

namespace {

void restoreHandlers() {
  ::sigaction(SIGWINCH, &gOldWinch, nullptr);
  for (FatalSignal& f : gFatal) {
    if (f.caught) ::sigaction(f.sig, &f.old, nullptr);
    f.caught = false;
  }
}

void teardown(NcursesBackend::State& s) {
  if (s.screen == nullptr) return;
  gTerminalTaken = 0;
  if (!s.suspended) {
    s.mouseOff();
    s.resetCursor();
    endwin();
  }
  delscreen(s.screen);
  s.screen = nullptr;
  restoreHandlers();
  for (int& fd : gSignalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  gActive = nullptr;
}

void restoreAtExit() {
  if (gActive) teardown(*gActive);
}

// Ours go in before newterm, so that ncurses (which takes only signals left
// at their default) leaves them to us. An ignored signal stays ignored.
void installHandlers() {
  struct sigaction sa{};
  sa.sa_handler = onWinch;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, &gOldWinch);
  for (FatalSignal& f : gFatal) {
    f.caught = false;
    if (::sigaction(f.sig, nullptr, &f.old) != 0 || f.old.sa_handler == SIG_IGN) continue;
    struct sigaction fatal{};
    fatal.sa_sigaction = onFatal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_SIGINFO | SA_RESTART;
    f.caught = ::sigaction(f.sig, &fatal, nullptr) == 0;
  }
}

}  // namespace

NcursesBackend::NcursesBackend() : state_(std::make_unique<State>()) {
  if (gActive) throw std::runtime_error("the terminal is already in use by another screen");
  std::setlocale(LC_ALL, "");
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  State& s = *state_;
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  gHaveTermios = ::tcgetattr(STDIN_FILENO, &gSavedTermios) == 0;
  if (::pipe2(gSignalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(errno));
  installHandlers();
  s.screen = newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr) {
    restoreHandlers();
    for (int& fd : gSignalPipe) ::close(fd), fd = -1;
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (term ? term : "") + "\"");
  }
  set_term(s.screen);
  gActive = &s;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK)
    s.depth = COLORS >= 16 ? ColourDepth::Sixteen : COLORS >= 8 ? ColourDepth::Eight : ColourDepth::None;
  s.mouse = terminalHasMouse();
  s.setCursorStyle = capability("Ss");
  s.resetCursorStyle = capability("Se");

  gRestoreLength = 0;
  if (s.mouse) appendRestore(kMouseOff);
  appendRestore(capability("sgr0"));
  appendRestore(capability("cnorm"));
  appendRestore(s.resetCursorStyle);
  appendRestore(capability("rmcup"));
  static bool atexitRegistered = false;
  if (!atexitRegistered) atexitRegistered = std::atexit(restoreAtExit) == 0;
  gTerminalTaken = 1;

  refresh();
  s.mouseOn();
}

NcursesBackend::~NcursesBackend() { teardown(*state_); }

int NcursesBackend::rows() const { return std::clamp(LINES, Screen::kMinRows, Screen::kMaxRows); }

bool NcursesBackend::colourDisplay() const { return state_->depth != ColourDepth::None; }

bool NcursesBackend::mouseAvailable() const { return state_->mouse; }

void NcursesBackend::present(const Screen& screen) {
  State& s = *state_;
  s.model = screen;
  s.haveModel = true;
  s.paint();
}

std::optional<InputEvent> NcursesBackend::poll(int timeoutMs) {
  State& s = *state_;
  platform::Clock& clk = platform::systemClock();
  const int64_t deadline = clk.monotonicMs() + std::max(timeoutMs, 0);
  bool looked = false;  // even a zero timeout looks at the input once
  for (;;) {
    if (!s.pending.empty()) {
      InputEvent e = s.pending.front();
      s.pending.pop_front();
      return e;
    }
    const int64_t now = clk.monotonicMs();
    if (s.decoder.holding() && now - s.lastByteMs >= kEscapeMs) {
      std::vector<InputEvent> out;
      s.decoder.timeout(out);
      s.pending.insert(s.pending.end(), out.begin(), out.end());
      continue;
    }
    if (looked && timeoutMs >= 0 && now >= deadline) return std::nullopt;
    int64_t wait = timeoutMs < 0 ? -1 : deadline - now;
    if (s.decoder.holding()) {
      int64_t escape = kEscapeMs - (now - s.lastByteMs);
      wait = wait < 0 ? escape : std::min(wait, escape);
    }
    s.waitForInput(static_cast<int>(wait));
    looked = true;
  }
}

void NcursesBackend::bell() {
  if (state_->suspended) writeAll("\a", 1);
  else beep();
}

void NcursesBackend::suspend() {
  State& s = *state_;
  if (s.suspended || s.screen == nullptr) return;
  s.mouseOff();
  s.resetCursor();
  def_prog_mode();
  endwin();
  s.suspended = true;
  gTerminalTaken = 0;
}

void NcursesBackend::resume() {
  State& s = *state_;
  if (!s.suspended || s.screen == nullptr) return;
  reset_prog_mode();
  clearok(curscr, TRUE);  // the child has drawn over everything
  refresh();
  s.mouseOn();
  s.suspended = false;
  s.fullRepaint = true;
  s.cursorVisibility = -1;
  s.decoder = KeyDecoder{};  // half a sequence from before the child means nothing now
  gTerminalTaken = 1;
}

platform::Clock& NcursesBackend::clock() { return platform::systemClock(); }

}  // namespace textui
