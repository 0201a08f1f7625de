/*
 * Keeps a copy of the owner's screen and writes the difference between it and what the terminal
 * already shows as escape sequences. Both present() and the input side's callback end in paint(),
 * which first handles resize and continue notices, then scrolls to the cursor, then sends the
 * changed cells. The record of shown cells, the current attribute and the scroll offset must match
 * the terminal, so whatever clears the terminal goes through repaintAll(). Between suspend() and
 * resume() nothing is painted.
 */
#include "textui/line_backend.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace textui {

namespace {

platform::TerminalSession::Options sessionOptions(const LineBackend::Options& o) {
  platform::TerminalSession::Options s;
  s.inFd = o.inFd;
  s.outFd = o.outFd;
  s.interruptKeys = o.interruptKeys;
  return s;
}

std::string cursorTo(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

}  // namespace

LineBackend::LineBackend(const Options& options)
    : options_(options),
      session_(sessionOptions(options)),
      input_(session_, [this] { paint(); }),
      glyphs_(options.utf8) {
  // Colours back to the terminal's own and a fresh line for the shell, on
  // every way out and while stopped.
  session_.setBytes("\x1b[0m\r\n", "");
  session_.take();
  queryTerminalSize();
  repaintAll();
}

LineBackend::~LineBackend() {
  // The cursor's row on the terminal, not in the model: the scrolled-off rows are subtracted.
  const int row = model_ ? model_->cursor.row - firstShown_ : 1;
  send(sgr(cellStyle(7, true, depth_)) + cursorTo(std::clamp(row, 1, std::max(visibleRows(), 1)), 1));
  // The user's settings back without the signal path's extra line; the
  // session then puts the earlier handlers back.
  session_.giveBack(false);
}

int LineBackend::rows() const { return std::clamp(termRows_ ? termRows_ : Screen::kMinRows, Screen::kMinRows, Screen::kMaxRows); }

// The smaller of terminal and model height, at least 1: a 50-row model on a 24-row terminal shows
// 24 rows. A termRows_ of 0 means the size is unknown, and the model's height then stands in.
int LineBackend::visibleRows() const {
  const int rows = termRows_ ? termRows_ : model_ ? model_->rows() : Screen::kMinRows;
  return std::clamp(model_ ? std::min(rows, model_->rows()) : rows, 1, Screen::kMaxRows);
}

// Goes on after partial writes and interrupted calls. Any other failure sets outputBroken_, after
// which each later send does nothing.
void LineBackend::send(const std::string& bytes) {
  size_t done = 0;
  while (!outputBroken_ && done < bytes.size()) {
    const ssize_t n = ::write(options_.outFd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      outputBroken_ = true;  // the terminal is gone; the owner's model still keeps the screen
  }
}

// If the query fails or reports a zero size, the earlier values stay.
void LineBackend::queryTerminalSize() {
  winsize ws{};
  if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    termRows_ = ws.ws_row;
    termCols_ = std::min<int>(ws.ws_col, Screen::kCols);
  }
}

// Draws no cells itself: it clears the terminal and resets the record to match, so the next
// paint() sends what differs from a blank cell.
void LineBackend::repaintAll() {
  send("\x1b[0m\x1b[H\x1b[2J");
  shownAttr_ = 7;
  std::fill(shown_.begin(), shown_.end(), Cell{});
  justCleared_ = true;
}

void LineBackend::takeNotices() {
  const platform::TerminalSession::Notices notices = session_.takeNotices();
  // Notices that arrive while suspended are taken and dropped; resume() asks for the size itself.
  if (suspended_ || (!notices.resized && !notices.continued)) return;
  queryTerminalSize();
  repaintAll();
  if (notices.resized) input_.push(InputEvent{InputEvent::Kind::Resize});
}

// Scrolls just far enough to show the cursor. With 24 visible rows and offset 0, cursor row 30
// gives offset 6 and lands on the last line; going back to row 5 gives offset 4, the top line.
// Needs model_ to be set.
void LineBackend::followCursor() {
  const int modelRows = model_->rows();
  const int visible = visibleRows();
  const int row = model_->cursor.row;
  int first = firstShown_;
  if (row - first > visible) first = row - visible;
  if (row - first < 1) first = row - 1;
  first = std::clamp(first, 0, modelRows - visible);
  if (first == firstShown_) return;
  firstShown_ = first;
  // shown_ is indexed by model row, so after a scroll it no longer matches the terminal's lines.
  repaintAll();
}

// Sends one run from the first to the last changed column: if 5 and 9 differ, 5 to 9 all go out
// after a single cursor move.
void LineBackend::paintRow(int row, std::string& out) {
  const Screen& screen = *model_;
  auto shown = [&](int col) -> Cell& { return shown_[static_cast<size_t>((row - 1) * Screen::kCols + col - 1)]; };
  int first = 0, last = 0;
  for (int col = 1; col <= termCols_; ++col) {
    if (screen.at(row, col) == shown(col)) continue;
    if (!first) first = col;
    last = col;
  }
  if (!first) return;
  out += cursorTo(row - firstShown_, first);
  for (int col = first; col <= last; ++col) {
    const Cell cell = screen.at(row, col);
    if (cell.attr != shownAttr_) {
      out += sgr(cellStyle(cell.attr, screen.blink, depth_));
      shownAttr_ = cell.attr;
    }
    out += glyphs_.text(cell.ch);
    shown(col) = cell;
  }
}

// The cells that differ from what the terminal shows, then the cursor; an
// unchanged screen costs nothing, so an owner may present before every key test.
void LineBackend::paint() {
  takeNotices();
  if (suspended_ || !model_) return;
  const Screen& screen = *model_;
  // A blink switch changes how equal cells look, which the cell comparison cannot notice.
  if (screen.rows() != shownRows_ || screen.blink != shownBlink_) {
    shown_.assign(static_cast<size_t>(screen.rows() * Screen::kCols), Cell{});
    shownRows_ = screen.rows();
    shownBlink_ = screen.blink;
    if (!justCleared_) repaintAll();
  }
  followCursor();
  const int visible = visibleRows();
  std::string out;
  for (int row = firstShown_ + 1; row <= firstShown_ + visible; ++row) paintRow(row, out);
  justCleared_ = false;
  const int row = std::clamp(screen.cursor.row - firstShown_, 1, visible);
  const int col = std::min(screen.cursor.col, termCols_);
  if (out.empty() && row == shownRow_ && col == shownCol_) return;
  out += cursorTo(row, col);
  shownRow_ = row;
  shownCol_ = col;
  send(out);
}

void LineBackend::present(const Screen& screen) {
  if (model_)
    *model_ = screen;
  else
    model_.emplace(screen);
  paint();
}

// Without an input descriptor it paints and returns at once, whatever the timeout.
std::optional<InputEvent> LineBackend::poll(int timeoutMs) {
  if (options_.inFd < 0) {
    paint();
    return std::nullopt;
  }
  return input_.poll(timeoutMs);
}

void LineBackend::dropInput() {
  if (options_.inFd >= 0) input_.drop(options_.inFd);
}

void LineBackend::bell() { send("\a"); }

void LineBackend::suspend() {
  if (suspended_) return;
  session_.giveBack(true);  // the terminal's own colours, and a fresh line for the child
  suspended_ = true;
}

void LineBackend::resume() {
  if (!suspended_) return;
  session_.take();
  // Cleared before paint(), which returns early while suspended.
  suspended_ = false;
  queryTerminalSize();
  repaintAll();
  input_.reset();
  paint();
}

platform::Clock& LineBackend::clock() { return platform::systemClock(); }

}  // namespace textui
