#pragma once
// The console on a terminal: the screen model is painted with ANSI colours
// and cursor positioning (only changed cells), CP437 shown as UTF-8 glyphs
// under a UTF-8 locale; keys are read without waiting in non-canonical mode.
// A terminal of fewer than 25 rows shows the part of the model around the
// cursor.
// The terminal session gives the settings back on every way out (the end,
// ending signals, crashes, exit) and while the program is stopped; going on
// after a stop, or a resize, repaints the screen.
#include <deque>
#include <string>
#include <vector>

#include "harvelt/console.hpp"
#include "harvelt/screen_console.hpp"
#include "platform/terminal_session.hpp"
#include "textui/input.hpp"
#include "textui/input_charset.hpp"

namespace harvelt {

// SGR sequence for a DOS attribute byte; light grey on black is the
// terminal's own default colours, so the program fits any terminal theme.
std::string sgrForAttribute(uint8_t attr);

class TerminalConsole : public Console {
 public:
  // inFd: the keyboard (-1 for none); put into non-canonical mode when it is
  // a terminal. outFd: where the screen is painted.
  TerminalConsole(bool utf8, int inFd = 0, int outFd = 1);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void setColour(int attr) override { model_.setColour(attr); }
  void write(std::string_view text) override { model_.write(text); }
  void endLine() override;
  void carriageReturn() override;
  void backspace() override;
  void clearToEndOfLine() override { model_.clearToEndOfLine(); }
  void clearScreen() override { model_.clearScreen(); }
  void gotoRowCol(int row, int col) override { model_.gotoRowCol(row, col); }
  void setWindow(int top, int bottom) override { model_.setWindow(top, bottom); }
  bool keyWaiting() override;
  // The key in the wait coding (extended keys scan code x 256); 0 only when
  // the keyboard is gone and no key can come.
  int readKey() override;
  void flushKeys() override;
  bool interactive() const override { return inFd_ >= 0 && !inputClosed_; }
  const textui::Screen& screen() const override { return model_.screen(); }

  // Paints what changed in the model since the last paint.
  void flush();

 private:
  bool pump(int waitMs);
  void settle();
  void queryTerminalSize();
  void followCursor();
  void repaintAll();
  void paintRow(int row, std::string& out);
  void send(const std::string& bytes);

  int inFd_;
  int outFd_;
  bool rawMode_ = false;
  bool inputClosed_ = false;
  bool outputBroken_ = false;
  platform::TerminalSession session_;

  std::vector<std::string> glyphs_;  // UTF-8 (or ASCII) text of each CP437 byte
  ScreenConsole model_;
  textui::Screen shown_{ScreenConsole::kRows};  // what the terminal shows now
  int shownAttr_ = -1;                          // attribute of the last SGR sent
  int shownRow_ = 1;                            // where the terminal's cursor is
  int shownCol_ = 1;
  bool fullPaint_ = true;                       // compare every row, not only changed ones
  int termRows_ = ScreenConsole::kRows;
  int termCols_ = textui::Screen::kCols;
  // A terminal of fewer rows than the model shows the rows from
  // firstShown_ + 1 on, moved down just far enough to keep the cursor in
  // sight: the scrolling window, the totals and the line for the shell
  // afterwards stay visible.
  int firstShown_ = 0;

  textui::KeyDecoder decoder_{textui::localeInputCharset()};  // main has set the locale
  std::deque<int> keys_;
};

}  // namespace harvelt
