// widgetdemo: the interactive widgets of the text interface on the real terminal.
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "demo.hpp"
#include "platform/program_info.hpp"
#include "textui/ncurses_backend.hpp"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // the terminal's character set, for the screen and the keys
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto code = platform::answerInfoOption(args, "widgetdemo", widgetdemo::usage(), std::cout))
    return *code;
  if (!widgetdemo::argumentsValid(args)) {
    std::fprintf(stderr, "%s", widgetdemo::usage().c_str());
    return 2;
  }
  try {
    textui::NcursesBackend terminal;
    return widgetdemo::run(terminal, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "widgetdemo: %s\n", e.what());
    return 1;
  }
}
