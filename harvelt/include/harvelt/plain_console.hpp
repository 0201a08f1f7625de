#pragma once
// The console for cron, pipes and files: plain lines, no escape sequence, no
// in-place progress, no keyboard.
#include <ostream>
#include <string>

#include "harvelt/console.hpp"
#include "harvelt/screen_console.hpp"
#include "textui/terminal_look.hpp"

namespace harvelt {

class PlainConsole : public Console {
 public:
  // utf8: CP437 goes out as UTF-8; otherwise every byte as its ASCII
  // look-alike, as the terminal console shows it.
  PlainConsole(std::ostream& out, bool utf8);
  ~PlainConsole() override;

  void setColour(int attr) override { model_.setColour(attr); }
  void write(std::string_view text) override;
  void endLine() override;
  // An in-place line ("Found tagline ...") becomes a line of its own, so a
  // log keeps every one of them.
  void carriageReturn() override;
  void backspace() override;
  void clearToEndOfLine() override;
  void clearScreen() override;
  void gotoRowCol(int row, int col) override;
  void setWindow(int top, int bottom) override;
  bool keyWaiting() override { return false; }
  int readKey() override { return 0; }  // no key will ever come
  void flushKeys() override {}
  bool interactive() const override { return false; }
  const textui::Screen& screen() const override { return model_.screen(); }

 private:
  // The line under way behaves like a terminal row: writes overwrite at the
  // cursor, a backspace moves it back, so a spinner leaves nothing behind.
  void emitPending();

  std::ostream& out_;
  // As on a terminal: UTF-8 glyphs, or ASCII look-alikes, so that no byte
  // can act as a control code or show as a stray character of another code page.
  textui::Glyphs glyphs_;
  ScreenConsole model_;
  std::string line_;  // CP437 bytes of the line under way
  size_t column_ = 0;
};

}  // namespace harvelt
