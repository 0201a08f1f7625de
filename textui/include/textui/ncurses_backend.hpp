#pragma once
// The full-screen terminal: draws the screen model with ncursesw and decodes
// the raw input bytes with KeyDecoder (ncurses' own key decoding stays off).
// Its sibling for output that stays on the terminal is LineBackend.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "textui/backend.hpp"
#include "textui/terminal_look.hpp"
#include "textui/terminal_type.hpp"

namespace textui {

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
