#pragma once
// Running a command through the command interpreter, as the DOS programs did.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CommandResult {
  int status = 0;     // 0 the command ran; 3 the interpreter could not be started
  int exitCode = 0;   // the child's exit code (128 + signal when killed)
  int dosError = 0;   // with status 3: the DOS error number mapped from errno
  // With status 3, the same failure in the operating system's numbering
  // (dosSystemErrorFromErrno: 2 not found, 5 access denied, 8 insufficient
  // memory, 10 invalid environment, 11 invalid format): the detail codes that
  // the shell's "Could not execute program" report is keyed on.
  int systemError = 0;
  int errnoValue = 0;  // with status 3: the errno of the failed start
};

// $COMSPEC -c CMD when COMSPEC is set, else /bin/sh -c CMD; an empty command
// starts an interactive shell ($COMSPEC, else $SHELL, else /bin/sh). SIGINT and
// SIGQUIT are ignored by the parent while the child runs (and restored after);
// the child starts with SIGINT, SIGQUIT, SIGPIPE and SIGCHLD at their defaults.
// An interpreter named without a separator is looked up on PATH. Status 3
// when it cannot be started (no such program, not executable, out of
// processes), from the errno of the failed start. Without COMSPEC (and
// without BASH_ENV, which a /bin/sh that is bash would read first), a command
// that plainCommandWords takes apart is started directly (looked up on PATH
// as the shell looks it up), which is what /bin/sh -c would do with it; when
// that start fails the command goes through /bin/sh -c after all, so every
// failure is reported as before. The caller handles the terminal (endwin
// before, repaint after).
CommandResult runCommand(std::string_view command);

// The words of a command that a POSIX shell would run as one program with
// arguments and nothing else: only letters, digits and "_./,:+@%^-" in words
// separated by spaces, and a first word that is no reserved word or builtin
// of sh or bash (unless it is a path). Empty when the shell has more to do
// (quotes, expansions, redirections, assignments, several commands, ...).
std::vector<std::string> plainCommandWords(std::string_view command);

// Finds a program named without a separator on PATH; a name with a separator
// is resolved as a path. Empty when not found. Names are matched without
// regard to case (an exact match wins); on PATH only executable regular files
// count. An unset PATH means /usr/local/bin:/usr/bin:/bin.
std::string findProgram(std::string_view name);

// Places the characters into the terminal's input queue (TIOCSTI on /dev/tty,
// echo off around it). Does nothing where the kernel refuses; never fails.
void stuffKeyboard(std::string_view text);

}  // namespace platform
