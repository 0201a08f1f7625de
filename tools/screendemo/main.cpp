// screendemo: the text interface on the real terminal.
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>

#include "demo.hpp"
#include "platform/program_info.hpp"
#include "textui/ncurses_backend.hpp"

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: screendemo\n"
      "  the boxes, the message box and an echo of every key and click on this terminal\n";
  if (auto code = platform::answerInfoOption({argv + 1, argv + argc}, "screendemo", kUsage, std::cout))
    return *code;
  std::setlocale(LC_ALL, "");  // the terminal's character set, for the screen and the keys
  try {
    textui::NcursesBackend terminal;
    return screendemo::run(terminal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screendemo: %s\n", e.what());
    return 1;
  }
}
