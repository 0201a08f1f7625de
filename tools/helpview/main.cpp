// helpview: opens the help viewer on the real terminal, as "pyxlet /HELP"
// does, so the manual can be read and tried while it is being written.
#include <cstdio>
#include <exception>

#include "pyxlet/help.hpp"
#include "platform/runtime_error.hpp"
#include "textui/ncurses_backend.hpp"
#include "textui/ui.hpp"

int main(int argc, char** argv) {
  if (argc > 3) {
    std::fprintf(stderr, "usage: helpview [HELP_FILE [PRINTER]]\n");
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
