// PYX-CONF: the terminal backend, then the run.
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/program_info.hpp"
#include "pyxconf/run.hpp"
#include "textui/ending_signals.hpp"
#include "textui/ncurses_backend.hpp"

namespace {
constexpr const char* kUsage =
    "usage: pyx-conf [BLIND]\n"
    "Configures PYXLET: patches the mail reader's QV.CFG and writes PYXLET.INI.\n"
    "BLIND: screens for a screen reader (no frames, plain colours).\n";
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // the terminal's character set, for the screen and the keys
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto code = platform::answerInfoOption(args, "pyx-conf", kUsage, std::cout)) return *code;
  // Before the terminal is taken, so that its session leaves these signals
  // to the run, which puts the files back.
  textui::installEndingSignalHandlers();
  try {
    textui::NcursesBackend terminal;
    return pyxconf::run(terminal, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pyx-conf: %s\n", e.what());
    return 1;
  }
}
