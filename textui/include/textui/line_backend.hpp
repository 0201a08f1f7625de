#pragma once
// The scrolling terminal: for a program whose output stays on the terminal
// when it ends (a log of lines, a scrolling window), not on a screen of its
// own. The screen model is painted on the terminal's normal screen with SGR
// colours and cursor addressing, only the cells that changed; keys are read
// through TerminalInput, like the full-screen NcursesBackend.
// A terminal of fewer rows than the model shows the part around the cursor.
// The terminal session gives the settings back on every way out (the end,
// ending signals, crashes, exit) and while the program is stopped; going on
// after a stop, or a resize, repaints the screen.
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_session.hpp"
#include "textui/backend.hpp"
#include "textui/terminal_input.hpp"
#include "textui/terminal_look.hpp"

namespace textui {

class LineBackend final : public Backend {
 public:
  struct Options {
    bool utf8 = true;  // CP437 shown as UTF-8 glyphs, else ASCII look-alikes
    int inFd = 0;      // the keyboard, -1 for none; raw mode while it is a terminal
    int outFd = 1;     // where the screen is painted
    bool interruptKeys = true;  // Ctrl+C and Ctrl+\ send their signals
  };
  // Clears the terminal's screen for the first paint. The caller has checked
  // the terminal type (terminalTypeProblem).
  explicit LineBackend(const Options& options);
  // Colours back to the terminal's own, the cursor at the start of the row
  // it was on, and the user's settings back.
  ~LineBackend() override;
  LineBackend(const LineBackend&) = delete;
  LineBackend& operator=(const LineBackend&) = delete;

  int rows() const override;
  int visibleRows() const override;
  bool colourDisplay() const override { return true; }
  bool mouseAvailable() const override { return false; }
  void present(const Screen& screen) override;
  // Without a keyboard nothing can come: it returns at once.
  std::optional<InputEvent> poll(int timeoutMs) override;
  void bell() override;
  void suspend() override;
  void resume() override;
  platform::Clock& clock() override;

  // Whether keys can still come (there is a keyboard and it has not gone).
  bool keyboard() const { return options_.inFd >= 0 && !input_.gone(); }
  // Part of an escape sequence or character is held, waiting for the rest.
  bool inputHeld() const { return input_.holding(); }
  // Drops everything typed so far.
  void dropInput();

 private:
  void paint();
  void takeNotices();
  void queryTerminalSize();
  void followCursor();
  void repaintAll();
  void paintRow(int row, std::string& out);
  void send(const std::string& bytes);

  Options options_;
  bool outputBroken_ = false;
  bool suspended_ = false;
  platform::TerminalSession session_;
  TerminalInput input_;
  Glyphs glyphs_;
  ColourDepth depth_ = ColourDepth::Sixteen;

  std::optional<Screen> model_;     // the model as last presented
  std::vector<Cell> shown_;         // what the terminal shows now, row by row
  int shownRows_ = 0;               // rows of the model shown_ was made for
  bool shownBlink_ = true;
  int shownAttr_ = -1;              // attribute of the last SGR sent
  int shownRow_ = 1;                // where the terminal's cursor is
  int shownCol_ = 1;
  bool justCleared_ = true;         // the terminal was cleared: shown_ is all blank
  int termRows_ = 0;                // 0: unknown, the model's own rows
  int termCols_ = Screen::kCols;
  // A terminal of fewer rows than the model shows the rows from
  // firstShown_ + 1 on, moved down just far enough to keep the cursor in
  // sight: a scrolling window, the lines below it and the line for the
  // shell afterwards stay visible.
  int firstShown_ = 0;
};

}  // namespace textui
