#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

#include "platform/dos_error.hpp"
#include "platform/path.hpp"

namespace platform {
namespace {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

CommandResult startFailure(int err) {
  CommandResult r;
  r.status = 3;
  r.errnoValue = err;
  r.dosError = dosErrorFromErrno(err);
  r.systemError = dosSystemErrorFromErrno(err);
  return r;
}

// Signals whose disposition the child gets back at its default, whatever the
// parent (or the terminal library) did with them.
constexpr int kDefaultInChild[] = {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD};

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Starts argv[0] (a path, or with searchPath a name looked up on PATH as
// execvp does) with the child's signals as a shell's would be: SIGINT,
// SIGQUIT, SIGPIPE and SIGCHLD at their defaults, the parent's mask without
// the SIGCHLD block. posix_spawn starts the child without copying the parent's
// memory and reports a failed exec as its result. Returns 0 or the errno.
int spawn(const std::vector<std::string>& args, bool searchPath, const sigset_t& childMask, pid_t& pid) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  if (int err = ::posix_spawnattr_init(&attr)) return err;
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : kDefaultInChild) sigaddset(&defaults, sig);
  int err = ::posix_spawnattr_setsigdefault(&attr, &defaults);
  if (!err) err = ::posix_spawnattr_setsigmask(&attr, &childMask);
  if (!err) err = ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (!err)
    err = searchPath ? ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ)
                     : ::posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  return err;
}

// Words that a POSIX shell reads as something other than a program to run.
constexpr std::string_view kShellWords[] = {
    // reserved words
    "!", "{", "}", "case", "do", "done", "elif", "else", "esac", "fi", "for", "function", "if", "in", "select",
    "then", "time", "until", "while", "[[", "]]",
    // builtins of sh (dash) and bash
    ".", ":", "[", "alias", "bg", "bind", "break", "builtin", "caller", "cd", "chdir", "command", "compgen",
    "complete", "compopt", "continue", "declare", "dirs", "disown", "echo", "enable", "eval", "exec", "exit",
    "export", "false", "fc", "fg", "getopts", "hash", "help", "history", "jobs", "kill", "let", "local",
    "logout", "mapfile", "popd", "printf", "pushd", "pwd", "read", "readarray", "readonly", "return", "set",
    "shift", "shopt", "source", "suspend", "test", "times", "trap", "true", "type", "typeset", "ulimit",
    "umask", "unalias", "unset", "wait"};

// Characters that mean nothing to the shell inside a word.
bool plainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_./,:+@%^-").find(c) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> plainCommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else if (plainCharacter(c)) {
      word += c;
    } else {
      return {};  // quotes, expansions, redirections, tabs, bytes above 127, ...
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  if (words.empty()) return {};
  const std::string& first = words.front();
  if (first.find('/') == std::string::npos) {
    for (std::string_view w : kShellWords)
      if (first == w) return {};
  }
  return words;
}

CommandResult runCommand(std::string_view command) {
  const char* comspec = env("COMSPEC");
  std::vector<std::string> args;
  if (command.empty()) {
    const char* shell = comspec ? comspec : env("SHELL");
    args.emplace_back(shell ? shell : "/bin/sh");
  } else {
    args.emplace_back(comspec ? comspec : "/bin/sh");
    args.emplace_back("-c");
    args.emplace_back(command);
  }
  std::string& program = args[0];
  if (program.find_first_of("/\\") == std::string::npos) {
    if (std::string found = findProgram(program); !found.empty()) program = found;
  } else if (auto r = resolveExisting(program)) {
    program = *r;
  }
  // A plain command (a program and its arguments, nothing the shell would
  // read differently) runs without the shell between: /bin/sh -c would only
  // look it up on PATH and exec it. Anything else, and a program that cannot
  // be started so, goes through the shell as it always did, which then
  // reports as it reports.
  // (Not with BASH_ENV set: a /bin/sh that is bash would read that file
  // first, which may change what the command does.)
  std::vector<std::string> direct;
  if (!comspec && !command.empty() && env("PATH") && !env("BASH_ENV")) direct = plainCommandWords(command);

  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt, oldQuit;
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  sigset_t blockChld, oldMask;
  sigemptyset(&blockChld);
  sigaddset(&blockChld, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &blockChld, &oldMask);
  auto restore = [&] {
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  };

  std::fflush(nullptr);
  pid_t pid = -1;
  int err = direct.empty() ? -1 : spawn(direct, true, oldMask, pid);
  if (err != 0) err = spawn(args, false, oldMask, pid);
  if (err != 0) {
    restore();
    return startFailure(err);
  }

  int wstatus = 0;
  pid_t w;
  do w = ::waitpid(pid, &wstatus, 0);
  while (w < 0 && errno == EINTR);
  restore();

  CommandResult result;
  if (w == pid) {
    if (WIFEXITED(wstatus)) result.exitCode = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus)) result.exitCode = 128 + WTERMSIG(wstatus);
  }
  return result;
}

std::string findProgram(std::string_view name) {
  if (name.empty()) return {};
  if (name.find_first_of("/\\") != std::string_view::npos) {
    auto r = resolveExisting(name);
    struct stat st;
    if (r && ::stat(r->c_str(), &st) == 0 && S_ISREG(st.st_mode)) return *r;
    return {};
  }
  const std::string_view path = env("PATH") ? env("PATH") : "/usr/local/bin:/usr/bin:/bin";
  // The exact name first, as the shell finds it: one stat per directory. Only
  // then a match without regard to case, which has to list each directory.
  for (bool exact : {true, false}) {
    std::string_view rest = path;
    for (;;) {
      size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      const std::string candidate = joinPath(dir.empty() ? "." : dir, name);
      if (exact) {
        if (isExecutableFile(candidate)) return candidate;
      } else if (auto r = resolveExisting(candidate); r && isExecutableFile(*r)) {
        return *r;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return {};
}

void stuffKeyboard(std::string_view text) {
  if (text.empty()) return;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct termios saved;
  bool haveTermios = ::tcgetattr(fd, &saved) == 0;
  if (haveTermios) {
    // Without this the terminal would echo the stuffed keys at once, at the
    // cursor, before the program that is meant to read them has drawn anything.
    struct termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    ::tcsetattr(fd, TCSANOW, &quiet);
  }
  for (char c : text)
    if (::ioctl(fd, TIOCSTI, &c) != 0) break;  // refused (dev.tty.legacy_tiocsti=0, no permission)
  if (haveTermios) ::tcsetattr(fd, TCSANOW, &saved);
  ::close(fd);
}

}  // namespace platform
