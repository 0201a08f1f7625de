// The real terminal. Output goes through ncursesw (only changed cells are
// drawn); input is read as raw bytes and decoded by TerminalInput, because
// ncurses' own decoding misreads Home/End under tmux, knows no Alt and only
// the old mouse format. The terminal session (raw mode, signals, stop and
// continue, resize notices, hang-up) is platform's TerminalSession.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include "textui/ncurses_backend.hpp"

#include <curses.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal_session.hpp"
#include "textui/terminal_input.hpp"

namespace textui {

namespace {

// Clicks, and motion with or without a button (rules that depend on where
// the pointer rests need the latter), in the SGR format.
constexpr char kMouseOn[] = "\033[?1000h\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1003l\033[?1000l";

using platform::TerminalSession;

void writeAll(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void appendCapability(std::string& bytes, const char* s) {
  if (s != nullptr && s != reinterpret_cast<const char*>(-1)) bytes += s;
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

std::string terminalName() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}

}  // namespace

struct NcursesBackend::State {
  std::unique_ptr<TerminalSession> session;
  SCREEN* screen = nullptr;
  bool utf8 = false;
  ColourDepth depth = ColourDepth::None;
  bool mouse = false;
  bool suspended = false;
  bool childRan = false;  // a child has written on the terminal's own screen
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
  std::optional<Glyphs> glyphs;
  std::optional<TerminalInput> input;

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

  wchar_t glyph(uint8_t ch) const { return static_cast<wchar_t>(glyphs->code(ch)); }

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

  // Whether the cell shows as erase() leaves a cell (a blank in curses'
  // pair 0 without attributes), so that a full repaint need not draw it.
  bool looksErased(Cell cell, bool blinkMode) {
    if (glyph(cell.ch) != L' ') return false;
    const CellStyle style = cellStyle(cell.attr, blinkMode, depth);
    if (style.bold || style.blink || style.reverse) return false;
    return depth == ColourDepth::None || pairFor(style.fg, style.bg) == 0;
  }

  // Draws the model: the cells that changed since the last paint, or all of
  // them after a resume, a resize or a switch of the blink mode (a cell that
  // erase() has left as it should be excepted).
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
        if ((full && !looksErased(cell, model.blink)) || (!full && cell != drawn)) drawCell(r, c, cell, model.blink);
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

  // The program learns of a new size by the Resize event, which the wait
  // returns at once; until it draws again the terminal shows the last model,
  // repainted in full. After a stop the size may have changed too.
  void resizeFromTerminal(bool resized) {
    winsize ws{};
    bool changed = false;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS)) {
      resizeterm(ws.ws_row, ws.ws_col);
      changed = true;
    }
    fullRepaint = true;
    paint();
    if (resized || changed) input->push(InputEvent{InputEvent::Kind::Resize});
  }

  // Going on after a stop: the session has taken the terminal again (raw
  // mode, alternate screen, mouse reporting); the shell has drawn over the
  // screen and reset colours and cursor, so ncurses' idea of them is put
  // right before everything is drawn again.
  void afterStop() {
    vidattr(A_NORMAL);
    curs_set(1);
    curs_set(0);
    cursorVisibility = 0;
    shownCursorStyle = -1;
    clearok(curscr, TRUE);
    input->reset();
  }

  // While a child runs the notices mean nothing: resume() looks at the size.
  void takeNotices() {
    const TerminalSession::Notices n = session->takeNotices();
    if (suspended || (!n.resized && !n.continued)) return;
    if (n.continued) afterStop();
    resizeFromTerminal(n.resized);
  }

  // The terminal closed its end: the same as a hang-up, and should the
  // program carry on after that, an error instead of waiting for ever.
  [[noreturn]] static void terminalGone() {
    ::raise(SIGHUP);
    throw std::runtime_error("the terminal has gone away (end of input)");
  }
};

namespace {

// With the signals held off, so that a termination in the middle finds the
// terminal either still held (and given back by the session) or given back.
void teardown(NcursesBackend::State& s) {
  if (s.session == nullptr) return;
  TerminalSession::SignalsHeld held;
  if (s.screen != nullptr) {
    if (!s.suspended) {
      s.mouseOff();
      s.resetCursor();
      endwin();
    }
    // What a child left on the terminal's own screen is not the user's:
    // the terminal's own attributes, and that screen cleared.
    if (s.childRan) {
      std::string plain;
      appendCapability(plain, capability("sgr0"));
      appendCapability(plain, capability("clear"));
      writeAll(plain.data(), plain.size());
    }
    delscreen(s.screen);
    s.screen = nullptr;
  }
  s.session->giveBack(false);
  s.session.reset();  // the earlier signal handlers back
}

}  // namespace

NcursesBackend::NcursesBackend() : state_(std::make_unique<State>()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  State& s = *state_;
  TerminalSession::Options options;
  options.inFd = STDIN_FILENO;
  options.outFd = STDOUT_FILENO;
  options.interruptKeys = false;  // Ctrl+C is a key; the stop key still stops
  // The session's handlers go in before newterm, so that ncurses (which takes
  // only signals left at their default) leaves them to it.
  s.session = std::make_unique<TerminalSession>(options);
  if (!s.session->ok()) throw std::runtime_error(s.session->error());
  // Refused before anything of the terminal is changed.
  if (std::string why = terminalTypeProblem(std::getenv("TERM")); !why.empty()) throw std::runtime_error(why);
  s.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  s.glyphs.emplace(s.utf8);
  s.input.emplace(*s.session, [&s] { s.takeNotices(); }, &State::terminalGone);

  TerminalSession::SignalsHeld held;  // a signal meanwhile finds the terminal held
  s.screen = newterm(nullptr, stdout, stdin);
  if (s.screen == nullptr)
    throw std::runtime_error("cannot use the terminal type \"" + terminalName() + "\"");
  set_term(s.screen);
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  s.session->take();
  def_prog_mode();  // the session's raw mode is what ncurses restores after a child
  if (has_colors() && start_color() == OK)
    s.depth = COLORS >= 16 ? ColourDepth::Sixteen : COLORS >= 8 ? ColourDepth::Eight : ColourDepth::None;
  s.mouse = terminalHasMouse();
  s.setCursorStyle = capability("Ss");
  s.resetCursorStyle = capability("Se");

  std::string giveBack;
  if (s.mouse) giveBack += kMouseOff;
  appendCapability(giveBack, capability("sgr0"));
  appendCapability(giveBack, capability("cnorm"));
  appendCapability(giveBack, s.resetCursorStyle);
  appendCapability(giveBack, capability("rmcup"));
  std::string takeAgain;
  appendCapability(takeAgain, capability("smcup"));
  if (s.mouse) takeAgain += kMouseOn;
  s.session->setBytes(giveBack, takeAgain);

  refresh();
  s.mouseOn();
}

NcursesBackend::~NcursesBackend() { teardown(*state_); }

int NcursesBackend::rows() const { return std::clamp(LINES, Screen::kMinRows, Screen::kMaxRows); }

int NcursesBackend::visibleRows() const { return std::clamp(LINES, 1, Screen::kMaxRows); }

bool NcursesBackend::colourDisplay() const { return state_->depth != ColourDepth::None; }

bool NcursesBackend::mouseAvailable() const { return state_->mouse; }

void NcursesBackend::present(const Screen& screen) {
  State& s = *state_;
  s.model = screen;
  s.haveModel = true;
  s.paint();
}

std::optional<InputEvent> NcursesBackend::poll(int timeoutMs) { return state_->input->poll(timeoutMs); }

void NcursesBackend::bell() {
  if (state_->suspended) writeAll("\a", 1);
  else beep();
}

void NcursesBackend::suspend() {
  State& s = *state_;
  if (s.suspended || s.screen == nullptr) return;
  TerminalSession::SignalsHeld held;
  s.mouseOff();
  s.resetCursor();
  def_prog_mode();
  endwin();
  s.session->giveBack(false);  // endwin has restored the screen
  s.suspended = true;
}

void NcursesBackend::resume() {
  State& s = *state_;
  if (!s.suspended || s.screen == nullptr) return;
  TerminalSession::SignalsHeld held;
  const int linesBefore = LINES, colsBefore = COLS;
  // The child may have left its own attributes set: back to the terminal's
  // own before the full screen is taken again, which saves them to give
  // them back at the end.
  if (const char* plain = capability("sgr0")) writeAll(plain, std::strlen(plain));
  s.childRan = true;
  reset_prog_mode();
  s.session->take();
  clearok(curscr, TRUE);  // the child has drawn over everything
  refresh();
  s.mouseOn();
  s.suspended = false;
  s.fullRepaint = true;
  s.cursorVisibility = -1;
  s.input->reset();
  // The terminal may have been resized meanwhile: ncurses' refresh after a
  // child takes the new size itself, and the program is told of it.
  s.resizeFromTerminal(LINES != linesBefore || COLS != colsBefore);
}

platform::Clock& NcursesBackend::clock() { return platform::systemClock(); }

}  // namespace textui
