#pragma once
// The console on a terminal: every operation goes to the screen model, which
// textui's scrolling backend paints (only changed cells, CP437 as UTF-8
// glyphs under a UTF-8 locale, the rows around the cursor on a terminal of
// fewer than 25 rows, a repaint after a resize or a stop); keys are read
// without waiting, in the wait coding.
#include <deque>

#include "harvelt/console.hpp"
#include "harvelt/screen_console.hpp"
#include "textui/line_backend.hpp"

namespace harvelt {

class TerminalConsole : public Console {
 public:
  // inFd: the keyboard (-1 for none); put into non-canonical mode when it is
  // a terminal. outFd: where the screen is painted. Ctrl+C ends the harvest.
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
  bool interactive() const override { return backend_.keyboard(); }
  const textui::Screen& screen() const override { return model_.screen(); }

  // Paints what changed in the model since the last paint.
  void flush() { backend_.present(model_.screen()); }

 private:
  void keep(const textui::InputEvent& event);
  void takeWaitingKeys();

  textui::LineBackend backend_;
  ScreenConsole model_;
  std::deque<int> keys_;
};

}  // namespace harvelt
