// helpview: opens the help viewer on the real terminal, as "pyxlet /HELP"
// does, so the manual can be read and tried while it is being written.
#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>

#include "pyxlet/help/help.hpp"
#include "platform/program_info.hpp"
#include "platform/runtime_error.hpp"
#include "textui/ncurses_backend.hpp"
#include "textui/ui.hpp"

namespace {

constexpr const char* kUsage =
    "usage: helpview [HELP_FILE [PRINTER]]\n"
    "  the help viewer on this terminal, on this build's PYXLET.HLP unless told otherwise\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto code = platform::answerInfoOption({argv + 1, argv + argc}, "helpview", kUsage, std::cout))
    return *code;
  std::setlocale(LC_ALL, "");  // the terminal's character set, for the screen and the keys
  if (argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  pyxlet::HelpOptions options;
  options.fileName = argc > 1 ? argv[1] : PYX_BUILT_HELP_FILE;
  options.printer = argc > 2 ? argv[2] : "LPT1:";
  try {
    textui::NcursesBackend terminal;
    textui::Ui ui(terminal);
    textui::colour(ui, options.colourSetting);
    // Bright backgrounds (the selected link) need blinking switched off.
    if (textui::isColourDisplay(ui)) textui::setBlink(ui, false);
    pyxlet::help(ui, options, pyxlet::kHelpMain);
  } catch (const platform::RuntimeError& e) {
    std::fprintf(stderr, "helpview: run-time error %d in %s\n", e.number, e.where.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "helpview: %s\n", e.what());
    return 1;
  }
  return 0;
}
