/*
 * Sends a help topic to paper or to a file in the three steps the caller chains. printTarget turns
 * the printer setting into a spooler, serial port or file target, printedTopic lays the topic out
 * as one string, and printToTarget delivers that string. A missing lpr or a failed print command
 * comes back as NotReady, while errors in opening, writing or closing a file or device are thrown
 * as RuntimeError.
 */
#include "pyxlet/help_print.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "pyxlet/runtime_error.hpp"

namespace pyxlet {
namespace {

constexpr std::string_view kWhere = "Help";

// Changes ASCII letters only and keeps the length, so a position found in the result is also valid
// in the original text.
std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The navigation links mean nothing on paper.
constexpr std::array<std::string_view, 5> kNavigationLinks = {"<MENU1>", "<MENU2>", "<MAIN>",
                                                               "<MORE...>", "<BACK...>"};

// Searches an upper-case copy, so "<Main>" matches too, and overwrites the link with as many
// spaces, which keeps the columns after it in place.
std::string blankNavigation(std::string line) {
  const std::string upper = upperCase(line);
  for (std::string_view link : kNavigationLinks) {
    const std::size_t at = upper.find(link);
    if (at != std::string::npos) line.replace(at, link.size(), link.size(), ' ');
  }
  return line;
}

// Single quotes around a word for /bin/sh, quotes inside it closed and escaped.
std::string shellQuoted(std::string_view word) {
  // For example, it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

[[noreturn]] void fail(int err) { throw RuntimeError{platform::dosErrorFromErrno(err), std::string(kWhere)}; }

// An empty optional means the open failed, so errno is read before any other call can change it.
// The close is checked as well, because a write error may show up only there.
void writeTo(std::optional<platform::File> file, std::string_view printed) {
  if (!file) fail(errno);
  if (!file->write(printed)) fail(file->lastError());
  if (!file->close()) fail(file->lastError());
}

// Hands a temporary copy to lpr. Only our own temporary name (letters and
// digits from mkstemp) and the quoted program path reach the shell.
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
      // errno is saved first because close and unlink may overwrite it. A write that takes no
      // bytes is reported as a full disk.
      const int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(tempName);
      fail(err);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const platform::CommandResult result = platform::runCommand(
      shellQuoted(lpr) + " " + tempName + " </dev/null >/dev/null 2>&1");
  ::unlink(tempName);
  return result.status == 0 && result.exitCode == 0 ? PrintResult::Printed : PrintResult::NotReady;
}

}  // namespace

// Compares in upper case: "com2:9600" becomes COM2:9600, a serial target on /dev/ttyS1, since
// Linux counts these ports from 0. An empty setting means PRN, and a name that matches no port is
// a file to print to.
PrintTarget printTarget(std::string_view printerSetting) {
  PrintTarget t;
  t.name = upperCase(printerSetting);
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
    // Tested after the links are blanked, so a line that held nothing but links joins a run of
    // blank lines, of which one is printed.
    const bool blank = isBlank(line);
    if (!(blank && previousBlank)) out += "     " + line + "\r\n";
    previousBlank = blank;
  }
  out.push_back('\x0C');
  return out;
}

PrintResult printToTarget(const PrintTarget& target, std::string_view printed) {
  switch (target.kind) {
    case PrintTarget::Kind::Spooler:
      return spool(printed);
    case PrintTarget::Kind::Serial:
      writeTo(platform::File::open(target.device, platform::Access::Write), printed);
      return PrintResult::Printed;
    case PrintTarget::Kind::File:
      // Append keeps topics printed earlier to the same file.
      writeTo(platform::File::open(target.device, platform::Access::Append), printed);
      return PrintResult::Printed;
  }
  return PrintResult::NotReady;
}

}  // namespace pyxlet
