// PYXLET: takes the terminal and runs; without one it refuses before it
// touches any file.
#include <unistd.h>

#include <clocale>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/path.hpp"
#include "platform/process.hpp"
#include "platform/program_info.hpp"
#include "pyxlet/run/app.hpp"
#include "pyxlet/settings/settings.hpp"
#include "pyxlet/run/signals.hpp"
#include "textui/ncurses_backend.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: pyxlet FILE      process the reply QV.MSG or QUORV.MSG, or edit another FILE\n"
    "       pyxlet           choose the file to edit in the directory box\n"
    "       pyxlet /SORT | /HELP | /LOG | /STEAL\n"
    "\n"
    "The mail reader starts pyxlet in its own directory, where the reply files are.\n"
    "PYXLET.INI and PYXLET.HLP live beside the executable. The exit code is 1 after a\n"
    "cancelled reply (the reply is then as it was exported), else 0.\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto code = platform::answerInfoOption(args, "pyxlet", kUsage, std::cout)) return *code;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::cerr << "pyxlet: needs a terminal (standard input and output must be a terminal)\n";
    return 1;
  }

  pyxlet::RunEnvironment env;
  env.programDirectory = platform::programDirectory(argc > 0 ? argv[0] : nullptr);
  env.defaultCharset = pyxlet::localeEditorCharset();
  // The "N" for the mail reader goes in once the terminal is given back, so
  // that nothing on the way out can swallow it.
  std::optional<std::string> stuff;
  env.stuffKeyboard = [&stuff](std::string_view text) { stuff = std::string(text); };

  pyxlet::installEndingSignalHandlers();
  int code = 1;
  try {
    textui::NcursesBackend backend;
    code = pyxlet::run(backend, args, std::move(env));
  } catch (const std::exception& e) {
    std::cerr << "pyxlet: " << e.what() << "\n";
    return 1;
  }
  if (stuff) platform::stuffKeyboard(*stuff);
  return code;
}
