#include "pyxlet/help/help_print.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"
#include "pyxlet/help_format.hpp"
#include "platform/runtime_error.hpp"

extern char** environ;

namespace pyxlet {
namespace {

constexpr std::string_view kWhere = "Help";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The navigation links mean nothing on paper.
constexpr std::array<std::string_view, 5> kNavigationLinks = {"MENU1", "MENU2", "MAIN", "MORE...",
                                                              "BACK..."};

bool isNavigation(const helpfmt::Link& link) {
  const std::string name = platform::upperAscii(link.text);
  for (std::string_view nav : kNavigationLinks)
    if (name == nav) return true;
  return false;
}

// Blanks the navigation bar at the end of a line: the navigation links with
// nothing but blanks after them. A link inside the text ("the prompt, see
// <Menu1>.") keeps its visible text, so that the printed page still reads.
std::string blankNavigation(std::string line) {
  const std::vector<helpfmt::Link> links = helpfmt::findLinks(line);
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    if (!isNavigation(*link) || !platform::isBlank(std::string_view(line).substr(link->close + 1))) break;
    const std::size_t length = link->close - link->open + 1;
    line.replace(link->open, length, length, ' ');
  }
  return line;
}

[[noreturn]] void fail(int err) { throw platform::RuntimeError{platform::dosErrorFromErrno(err), std::string(kWhere)}; }

void writeTo(platform::Result<platform::File> file, std::string_view printed) {
  if (!file) fail(file.error());
  if (!file->write(printed)) fail(file->lastError());
  if (!file->close()) fail(file->lastError());
}

// Runs the program with one argument and no shell in between, so neither
// COMSPEC nor any character of a name can change what runs. Its standard
// streams are /dev/null: nothing it says reaches the screen. True when it
// ran and ended with code 0.
bool runQuietly(const std::string& program, const std::string& argument) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  for (int fd = 0; fd < 3; ++fd)
    ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGCHLD}) sigaddset(&defaults, sig);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::string programArg = program, argumentArg = argument;
  char* argv[] = {programArg.data(), argumentArg.data(), nullptr};
  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands a temporary copy to lpr.
PrintResult spool(std::string_view printed) {
  const std::string lpr = platform::findProgram("lpr");
  if (lpr.empty()) return PrintResult::NotReady;
  char tempName[] = "/tmp/pyxprnXXXXXX";
  const int fd = ::mkstemp(tempName);
  if (fd < 0) fail(errno);
  std::size_t done = 0;
  while (done < printed.size()) {
    const ssize_t n = ::write(fd, printed.data() + done, printed.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(tempName);
      fail(err);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const bool spooled = runQuietly(lpr, tempName);
  ::unlink(tempName);
  return spooled ? PrintResult::Printed : PrintResult::NotReady;
}

// A serial port: opened without waiting for a carrier and without becoming
// the controlling terminal, its line set so that the text's own CR LF go out
// unchanged and no handshake line can hold the output back for ever. A port
// that takes nothing for stallMs is not ready.
PrintResult toSerial(const std::string& device, std::string_view printed, int stallMs) {
  const int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(errno);
  struct termios line {};
  if (::tcgetattr(fd, &line) == 0) {
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    line.c_cflag |= CLOCAL;
#ifdef CRTSCTS
    line.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
    ::tcsetattr(fd, TCSANOW, &line);
  }
  auto failClosed = [fd](int err) {
    ::close(fd);
    fail(err);
  };
  std::size_t done = 0;
  while (done < printed.size()) {
    const ssize_t n = ::write(fd, printed.data() + done, printed.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      const int r = ::poll(&ready, 1, stallMs);
      if (r == 0) {
        ::tcflush(fd, TCOFLUSH);  // what is still queued would only hold up the close
        ::close(fd);
        return PrintResult::NotReady;
      }
      if (r < 0 && errno != EINTR) failClosed(errno);
      continue;
    }
    failClosed(n < 0 ? errno : EIO);
  }
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
  return PrintResult::Printed;
}

}  // namespace

PrintTarget printTarget(std::string_view printerSetting) {
  PrintTarget t;
  t.name = platform::upperAscii(printerSetting);
  if (t.name.empty()) t.name = "PRN";
  if (t.name == "PRN" || startsWith(t.name, "LPT1") || startsWith(t.name, "LPT2") ||
      startsWith(t.name, "LPT3")) {
    t.kind = PrintTarget::Kind::Spooler;
    return t;
  }
  for (char port = '1'; port <= '4'; ++port) {
    const std::string com = std::string("COM") + port;
    if (t.name == com || startsWith(t.name, com + ":")) {
      t.kind = PrintTarget::Kind::Serial;
      t.device = std::string("/dev/ttyS") + static_cast<char>(port - 1);
      return t;
    }
  }
  t.kind = PrintTarget::Kind::File;
  t.device = t.name;
  return t;
}

std::string printedTopic(const std::vector<std::string>& lines) {
  std::string out;
  bool previousBlank = false;
  for (const std::string& original : lines) {
    const std::string line = blankNavigation(original);
    const bool blank = platform::isBlank(line);
    if (!(blank && previousBlank)) out += "     " + line + "\r\n";
    previousBlank = blank;
  }
  out.push_back('\x0C');
  return out;
}

PrintResult printToTarget(const PrintTarget& target, std::string_view printed, int stallMs) {
  switch (target.kind) {
    case PrintTarget::Kind::Spooler:
      return spool(printed);
    case PrintTarget::Kind::Serial:
      return toSerial(target.device, printed, stallMs);
    case PrintTarget::Kind::File:
      writeTo(platform::File::open(target.device, platform::Access::Append), printed);
      return PrintResult::Printed;
  }
  return PrintResult::NotReady;
}

}  // namespace pyxlet
