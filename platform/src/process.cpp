#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

}  // namespace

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
  std::string program = args[0];
  if (program.find_first_of("/\\") == std::string::npos) {
    if (std::string found = findProgram(program); !found.empty()) program = found;
  } else if (auto r = resolveExisting(program)) {
    program = *r;
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return startFailure(errno);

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
  pid_t pid = ::fork();
  if (pid == 0) {
    // Child: only async-signal-safe calls from here on.
    ::close(pipefd[0]);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : kDefaultInChild) ::sigaction(sig, &dfl, nullptr);
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    ::execv(program.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = ::write(pipefd[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  int forkErr = errno;
  ::close(pipefd[1]);
  if (pid < 0) {
    ::close(pipefd[0]);
    restore();
    return startFailure(forkErr);
  }

  int execErr = 0;
  ssize_t n;
  do n = ::read(pipefd[0], &execErr, sizeof execErr);
  while (n < 0 && errno == EINTR);
  ::close(pipefd[0]);

  int wstatus = 0;
  pid_t w;
  do w = ::waitpid(pid, &wstatus, 0);
  while (w < 0 && errno == EINTR);
  restore();

  if (n == static_cast<ssize_t>(sizeof execErr)) return startFailure(execErr);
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
