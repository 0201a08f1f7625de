#include "harvelt/terminal_console.hpp"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "textui/cp437.hpp"

namespace harvelt {

namespace {

constexpr int kCols = textui::Screen::kCols;
constexpr int kEscTimeoutMs = 30;  // a lone Esc is told from a sequence by this pause

// DOS colour number to ANSI colour number.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

platform::TerminalSession::Options sessionOptions(int inFd, int outFd) {
  platform::TerminalSession::Options o;
  o.inFd = inFd;
  o.outFd = outFd;
  o.interruptKeys = true;  // Ctrl+C ends the harvest, as it always did
  return o;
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

TerminalConsole::TerminalConsole(bool utf8, int inFd, int outFd)
    : inFd_(inFd), outFd_(outFd), session_(sessionOptions(inFd, outFd)) {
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
  // Colours back to the terminal's own and a fresh line for the shell, on
  // every way out and while stopped.
  session_.setBytes("\x1b[0m\r\n", "");
  rawMode_ = session_.take();
  queryTerminalSize();
  repaintAll();
}

TerminalConsole::~TerminalConsole() {
  flush();
  const auto& cur = model_.screen().cursor;
  send(sgrForAttribute(7) + "\x1b[" + std::to_string(std::clamp(cur.row - firstShown_, 1, termRows_)) + ";1H");
  // The user's settings back without the signal path's extra line; the
  // session then puts the earlier handlers back.
  session_.giveBack(false);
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

void TerminalConsole::followCursor() {
  const int row = model_.screen().cursor.row;
  int first = firstShown_;
  if (row - first > termRows_) first = row - termRows_;
  if (row - first < 1) first = row - 1;
  first = std::clamp(first, 0, ScreenConsole::kRows - termRows_);
  if (first == firstShown_) return;
  firstShown_ = first;
  repaintAll();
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
  out += "\x1b[" + std::to_string(row - firstShown_) + ";" + std::to_string(first) + "H";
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
  const platform::TerminalSession::Notices notices = session_.takeNotices();
  if (notices.resized || notices.continued) {
    queryTerminalSize();
    repaintAll();
  }
  followCursor();
  std::string out;
  for (int row = firstShown_ + 1; row <= firstShown_ + termRows_; ++row)
    if (fullPaint_ || model_.rowDirty(row)) paintRow(row, out);
  model_.clearDirty();
  fullPaint_ = false;
  const auto& cur = model_.screen().cursor;
  const int row = std::clamp(cur.row - firstShown_, 1, termRows_);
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
  using Input = platform::TerminalSession::Input;
  const Input ready = session_.wait(waitMs);
  if (ready == Input::Nothing) return false;
  char buffer[256];
  const ssize_t n = ready == Input::Gone ? -1 : session_.read(buffer, sizeof buffer);
  if (n < 0) {
    inputClosed_ = true;
    return false;
  }
  if (n == 0) return false;  // a resize or a going on: the next flush repaints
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
