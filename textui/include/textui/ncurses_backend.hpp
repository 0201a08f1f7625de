#pragma once
// The real terminal: draws the screen model with ncursesw and decodes the raw
// input bytes with KeyDecoder (ncurses' own key decoding stays off).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "textui/backend.hpp"

namespace textui {

// How many colours the terminal shows, which decides how attributes degrade.
enum class ColourDepth { None, Eight, Sixteen };

// What one attribute byte looks like on a terminal of the given depth.
// Colours are curses colour numbers (0..15); -1 when the depth has none.
struct CellStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};
// blinkMode: the screen's blink switch (true: bit 7 blinks; false: it selects
// a bright background).
CellStyle cellStyle(uint8_t attr, bool blinkMode, ColourDepth depth);

// The terminal's cursor style (the DECSCUSR number) for a cursor shape of
// scan lines startLine..endLine: a blinking block for a shape of three lines
// or more (the half-height block of insert mode, a full block), a blinking
// underline otherwise, so that insert and overwrite mode look different.
int cursorStyle(int startLine, int endLine);

// Empty when the terminal type (the value of TERM) can show the screen;
// otherwise the reason, ready to be shown to the user (an unknown type, or
// one without cursor addressing such as "dumb").
std::string terminalTypeProblem(const char* term);

class NcursesBackend final : public Backend {
 public:
  // Takes over the terminal on stdin/stdout; throws std::runtime_error with a
  // readable message, before anything of the terminal is changed, when there
  // is no usable terminal. The caller's main has set the locale
  // (setlocale(LC_ALL, "")): it decides glyphs and typed keys.
  NcursesBackend();
  ~NcursesBackend() override;
  NcursesBackend(const NcursesBackend&) = delete;
  NcursesBackend& operator=(const NcursesBackend&) = delete;

  int rows() const override;
  int visibleRows() const override;
  bool colourDisplay() const override;
  bool mouseAvailable() const override;
  void present(const Screen& screen) override;
  std::optional<InputEvent> poll(int timeoutMs) override;
  void bell() override;
  void suspend() override;
  void resume() override;
  platform::Clock& clock() override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace textui
