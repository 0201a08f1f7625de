#pragma once
// Running a command through the command interpreter, as the DOS programs did.
#include <string>
#include <string_view>

namespace platform {

struct CommandResult {
  int status = 0;     // 0 the command ran; 3 the interpreter could not be started
  int exitCode = 0;   // the child's exit code (128 + signal when killed)
  int dosError = 0;   // with status 3: the DOS error number mapped from errno
};

// $COMSPEC -c CMD when COMSPEC is set, else /bin/sh -c CMD; an empty command
// starts an interactive shell ($COMSPEC, else $SHELL, else /bin/sh). SIGINT and
// SIGQUIT are ignored by the parent while the child runs.
CommandResult runCommand(std::string_view command);

// Finds a program named without a separator on PATH; a name with a separator
// is resolved as a path. Empty when not found.
std::string findProgram(std::string_view name);

// Places the characters into the terminal's input queue (TIOCSTI on /dev/tty,
// echo off around it). Does nothing where the kernel refuses; never fails.
void stuffKeyboard(std::string_view text);

}  // namespace platform
