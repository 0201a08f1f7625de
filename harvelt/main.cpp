// HARVELT: picks the console for where the output goes and runs.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harvelt/driver.hpp"
#include "harvelt/plain_console.hpp"
#include "harvelt/terminal_console.hpp"
#include "platform/clock.hpp"
#include "platform/path.hpp"
#include "platform/program_info.hpp"
#include "textui/terminal_type.hpp"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // --help takes the usual path: the banner and the usage text.
  if (auto code = platform::answerInfoOption(args, "harvelt", {}, std::cout)) return *code;

  // Painting needs cursor addressing: a dumb terminal (or one of a type not
  // known here) gets plain lines, as a pipe does.
  std::unique_ptr<harvelt::Console> console;
  if (isatty(STDOUT_FILENO) && textui::terminalTypeProblem(std::getenv("TERM")).empty())
    console = std::make_unique<harvelt::TerminalConsole>(utf8, isatty(STDIN_FILENO) ? STDIN_FILENO : -1,
                                                         STDOUT_FILENO);
  else
    console = std::make_unique<harvelt::PlainConsole>(std::cout, utf8);

  platform::SystemClock clock;
  harvelt::RunOptions options;
  options.programDir = platform::programDirectory(argc > 0 ? argv[0] : nullptr);
  // A fault report for the error stream waits until the console has let go
  // of the terminal: written while it paints, the next paint or the shell's
  // prompt would cover it.
  std::ostringstream faultMessages;
  options.fault.messages = &faultMessages;
  const int code = harvelt::runWithFaultReport(*console, clock, args, options);
  console.reset();
  std::cerr << faultMessages.str() << std::flush;
  return code;
}
