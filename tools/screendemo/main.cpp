// screendemo: the text interface on the real terminal.
#include <cstdio>
#include <exception>

#include "demo.hpp"
#include "textui/ncurses_backend.hpp"

int main() {
  try {
    textui::NcursesBackend terminal;
    return screendemo::run(terminal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screendemo: %s\n", e.what());
    return 1;
  }
}
