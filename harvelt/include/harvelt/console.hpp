#pragma once
// The harvester's console: plain lines with colours and a scrolling window on
// a terminal; plain lines without escape sequences anywhere else. Either way
// it keeps a model of the 80x25 screen for the fault report's capture.
#include <string_view>

#include "textui/screen.hpp"

namespace harvelt {

class Console {
 public:
  virtual ~Console() = default;
  // Attribute byte (background x 16 + foreground) for the text that follows.
  virtual void setColour(int attr) = 0;
  // Text in CP437, without a line end.
  virtual void write(std::string_view text) = 0;
  virtual void endLine() = 0;
  // In-place progress: back to column 1 without a line feed, and a backspace.
  // Not on a terminal these do nothing visible.
  virtual void carriageReturn() = 0;
  virtual void backspace() = 0;
  virtual void clearToEndOfLine() = 0;
  virtual void clearScreen() = 0;
  virtual void gotoRowCol(int row, int col) = 0;
  // From now on output scrolls inside rows top..bottom.
  virtual void setWindow(int top, int bottom) = 0;
  // Non-blocking key test and read (never true when not on a terminal).
  virtual bool keyWaiting() = 0;
  virtual int readKey() = 0;       // waits; CP437 character, 0 for none
  virtual void flushKeys() = 0;
  virtual bool interactive() const = 0;
  // The model of the screen as it is now.
  virtual const textui::Screen& screen() const = 0;
};

}  // namespace harvelt
