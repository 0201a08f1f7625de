// The real backend on a pseudo terminal: a child process runs it with the
// pty as its terminal and reports every event on a pipe; the test types into
// the pty, resizes it, and reads what the backend sent to the terminal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <string>

#include "textui/ncurses_backend.hpp"

namespace textui {
namespace {

// Safety net against a hang, not a speed check.
constexpr auto kDeadline = std::chrono::seconds(10);

void writeLine(int fd, const std::string& line) {
  std::string s = line + "\n";
  [[maybe_unused]] ssize_t n = ::write(fd, s.data(), s.size());
}

std::string describe(const InputEvent& e, const NcursesBackend& term) {
  switch (e.kind) {
    case InputEvent::Kind::Key: return "key " + std::to_string(e.code);
    case InputEvent::Kind::Mouse:
      return "mouse " + std::to_string(e.buttons) + " " + std::to_string(e.row) + " " +
             std::to_string(e.col) + (e.press ? " press" : " release");
    case InputEvent::Kind::Resize: return "resize " + std::to_string(term.rows());
  }
  return "?";
}

bool terminalIsRaw(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0 && !(t.c_lflag & (ICANON | ECHO));
}

// The screen every child draws: a light cross on bright red, a double line.
void drawScreen(NcursesBackend& term) {
  Screen screen(25);
  screen.blink = false;
  screen.set(1, 1, Cell{0xC5, 0xC7});  // light cross, grey on bright red
  screen.set(1, 2, Cell{0xCD, 0x1F});  // double horizontal line
  term.present(screen);
}

// The child: draws one screen, then reports events until it reads "q", and
// then whether the terminal is in raw mode.
int reportEvents(int reportFd) {
  try {
    NcursesBackend term;
    drawScreen(term);
    writeLine(reportFd, "ready " + std::to_string(term.rows()) + " mouse " +
                            std::to_string(term.mouseAvailable()));
    for (;;) {
      auto e = term.poll(-1);
      if (!e) continue;
      writeLine(reportFd, describe(*e, term));
      if (e->kind == InputEvent::Kind::Key && e->code == 'q') break;
    }
    writeLine(reportFd, "raw " + std::to_string(terminalIsRaw(STDIN_FILENO)));
  } catch (const std::exception& ex) {
    writeLine(reportFd, std::string("error ") + ex.what());
    return 2;
  }
  return 0;
}

const char* const kLightCross = "\xe2\x94\xbc";

// A child runs a backend on a pseudo terminal of 80x25 and reports on a pipe.
// As the terminal's session leader it gets the kernel's resize signal; as a
// job (a process group of its own in the test's session, the pty not its
// controlling terminal) it can be stopped, and the test keeps the pty's
// terminal end to look at its settings.
class PtyBackend : public ::testing::Test {
 protected:
  enum class Mode { SessionLeader, Job };

  void start(int (*body)(int reportFd), Mode mode = Mode::SessionLeader, const char* term = "xterm-256color") {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (mode == Mode::SessionLeader) {
      child_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    } else {
      ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
      child_ = ::fork();
    }
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(fds[0]);
      if (mode == Mode::Job) {
        ::setpgid(0, 0);  // not orphaned: a stop takes effect
        ::dup2(slave_, STDIN_FILENO);
        ::dup2(slave_, STDOUT_FILENO);
        ::close(slave_);
        ::close(master_);
      }
      ::alarm(6);  // a child that hangs or spins ends (before the test gives up), and its status fails the test
      ::setenv("TERM", term, 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      std::setlocale(LC_ALL, "");  // as main does
      ::_exit(body(fds[1]));
    }
    ::close(fds[1]);
    report_ = fds[0];
  }

  void TearDown() override { finish(); }

  // Ends the child and closes its terminal, so that a row can start anew.
  void finish() {
    if (child_ > 0 && !reaped_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (int* fd : {&master_, &slave_, &report_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    child_ = -1;
    reaped_ = false;
    reports_.clear();
    screenOutput.clear();
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The kernel tells the pty's foreground process (the child) by SIGWINCH.
  void resize(unsigned short rows, unsigned short cols) {
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = cols;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
  }

  // Reads terminal output and reports until a whole report line is there.
  std::string nextReport() {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
      if (auto nl = reports_.find('\n'); nl != std::string::npos) {
        std::string line = reports_.substr(0, nl);
        reports_.erase(0, nl + 1);
        return line;
      }
      pump(100);
    }
    return "(no report)";
  }

  // Reads terminal output until it holds `text` after position `from`.
  bool outputShows(const std::string& text, size_t from) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (screenOutput.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= end) return false;
      pump(100);
    }
    return true;
  }

  // Everything the terminal holds now, without waiting.
  void drain() {
    size_t before;
    do {
      before = screenOutput.size();
      pump(0);
    } while (screenOutput.size() != before);
  }

  // The exit code, or minus the signal that ended the child.
  int waitExit() {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      pump(20);
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        reaped_ = true;
        drain();
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
      }
    }
    return -1000;
  }

  // Sends a stop signal and waits until the child has stopped (the child's
  // own alarm bounds the wait).
  bool stop(int sig) {
    if (::kill(child_, sig) != 0) return false;
    int status = 0;
    if (::waitpid(child_, &status, WUNTRACED) != child_ || !WIFSTOPPED(status)) return false;
    drain();
    return true;
  }

  void closeMaster() {
    ::close(master_);
    master_ = -1;
  }

  std::string screenOutput;  // everything the backend wrote to the terminal
  int slave_ = -1;           // the terminal end, in Mode::Job
  pid_t child_ = -1;

 private:
  void pump(int waitMs) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
    if (::poll(fds, 2, waitMs) <= 0) return;
    char buf[4096];
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) screenOutput.append(buf, static_cast<size_t>(n));
    }
    if (fds[1].revents & POLLIN) {
      ssize_t n = ::read(report_, buf, sizeof buf);
      if (n > 0) reports_.append(buf, static_cast<size_t>(n));
    }
  }

  int master_ = -1;
  int report_ = -1;
  bool reaped_ = false;
  std::string reports_;
};

TEST_F(PtyBackend, DrawsGlyphsAndColoursAndDecodesInputUntilItRestoresTheTerminal) {
  start(reportEvents);
  ASSERT_EQ(nextReport(), "ready 25 mouse 1");
  // The child drew before it reported, but the report can be read before
  // the last of the drawing: take in all the terminal holds first.
  drain();
  EXPECT_NE(screenOutput.find("\033[?1000h\033[?1003h\033[?1006h"), std::string::npos)
      << "mouse reporting on: clicks, any motion, SGR format";
  EXPECT_NE(screenOutput.find("\xe2\x94\xbc"), std::string::npos) << "the light cross as UTF-8";
  EXPECT_NE(screenOutput.find("\xe2\x95\x90"), std::string::npos) << "the double line as UTF-8";
  EXPECT_NE(screenOutput.find("\033[101m"), std::string::npos) << "bright red background";
  EXPECT_NE(screenOutput.find("\033[3 q"), std::string::npos) << "the underline cursor";

  const struct {
    std::string typed;
    std::string report;
  } rows[] = {
      {"\033[A", "key 18432"},
      {"\033OP", "key 15104"},
      {"\033[1;5D", "key 29440"},
      {"\xc3\xa9", "key 130"},
      {"\033[<0;3;4M", "mouse 1 4 3 press"},
      {"\033[<0;3;4m", "mouse 0 4 3 release"},
      {"\033", "key 27"},  // alone: the timeout makes it Esc
      {"\0331", "key 30720"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.report);
    type(row.typed);
    EXPECT_EQ(nextReport(), row.report);
  }

  type("q");
  EXPECT_EQ(nextReport(), "key 113");
  EXPECT_EQ(nextReport(), "raw 1");
  EXPECT_EQ(waitExit(), 0);
  EXPECT_NE(screenOutput.rfind("\033[?1000l"), std::string::npos) << "mouse reporting off at the end";
  EXPECT_NE(screenOutput.rfind("\033[?1003l"), std::string::npos) << "motion reports off at the end";
  EXPECT_NE(screenOutput.rfind("\033[?1049l"), std::string::npos) << "alternate screen left";
  EXPECT_NE(screenOutput.rfind("\033[2 q"), std::string::npos) << "the terminal's cursor style back";
}

TEST_F(PtyBackend, ResizeReportsTheRowsWithinTheirLimits) {
  start(reportEvents);
  ASSERT_EQ(nextReport(), "ready 25 mouse 1");
  const struct {
    unsigned short rows, cols;
    std::string report;
  } sizes[] = {{40, 100, "resize 40"}, {18, 60, "resize 25"}, {70, 80, "resize 60"}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.report);
    resize(size.rows, size.cols);
    EXPECT_EQ(nextReport(), size.report);
  }
  type("q");
  EXPECT_EQ(nextReport(), "key 113");
  EXPECT_EQ(nextReport(), "raw 1");
  EXPECT_EQ(waitExit(), 0);
}

// Ctrl+Z, then fg; or a stop from outside while the shell puts its own
// settings back, then a going on. Stopped, the terminal has the user's
// settings and the normal screen without mouse reporting; going on, the
// backend takes raw mode, the alternate screen and the mouse again and
// draws the whole screen anew.
TEST_F(PtyBackend, StopGivesTheTerminalBackAndGoingOnRepaintsEverything) {
  struct Row {
    int stopSignal;
    bool shellRestores;  // what a shell does with its own settings when a job stops
    const char* name;
  };
  const Row rows[] = {{SIGTSTP, false, "the stop key"}, {SIGSTOP, true, "a stop from outside"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start(reportEvents, Mode::Job);
    ASSERT_EQ(nextReport(), "ready 25 mouse 1");
    ASSERT_TRUE(outputShows(kLightCross, 0));
    ASSERT_TRUE(terminalIsRaw(slave_));
    termios user{};
    ASSERT_EQ(::tcgetattr(slave_, &user), 0);
    user.c_lflag |= ICANON | ECHO;
    const size_t beforeStop = screenOutput.size();
    ASSERT_TRUE(stop(row.stopSignal));
    const std::string whileStopped = screenOutput.substr(beforeStop);
    if (row.stopSignal == SIGTSTP) {
      EXPECT_FALSE(terminalIsRaw(slave_)) << "the user's settings while stopped";
      for (const char* bytes : {"\033[?1000l", "\033[?1003l", "\033[?1006l", "\033[?1049l", "\033[?25h", "\033[2 q"})
        EXPECT_NE(whileStopped.find(bytes), std::string::npos) << "given back: " << bytes + 1;
    }
    if (row.shellRestores) {
      ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &user), 0);
    }
    const size_t beforeGoingOn = screenOutput.size();
    ASSERT_EQ(::kill(child_, SIGCONT), 0);
    EXPECT_TRUE(outputShows(kLightCross, beforeGoingOn)) << "the screen drawn again";
    const std::string goingOn = screenOutput.substr(beforeGoingOn);
    EXPECT_NE(goingOn.find("\033[?1049h"), std::string::npos) << "the alternate screen again";
    EXPECT_NE(goingOn.find("\033[?1000h\033[?1003h\033[?1006h"), std::string::npos) << "mouse reporting again";
    EXPECT_NE(goingOn.find("\033[101m"), std::string::npos) << "the bright red background again";
    type("\033[B");  // the decoder reads keys as before
    EXPECT_EQ(nextReport(), "key 20480");
    type("q");
    EXPECT_EQ(nextReport(), "key 113");
    EXPECT_EQ(nextReport(), "raw 1") << "raw mode again";
    EXPECT_EQ(waitExit(), 0);
    EXPECT_FALSE(terminalIsRaw(slave_));
    finish();
  }
}

// Around a child process: suspend() gives the terminal back (the user's
// settings, the normal screen, no mouse reporting), resume() takes it again;
// a resize meanwhile arrives as a Resize event once the backend is back.
int suspendForAChild(int reportFd) {
  try {
    NcursesBackend term;
    drawScreen(term);
    writeLine(reportFd, "ready");
    term.suspend();
    writeLine(reportFd, "suspended raw " + std::to_string(terminalIsRaw(STDIN_FILENO)));
    char line[64];
    [[maybe_unused]] ssize_t n = ::read(STDIN_FILENO, line, sizeof line);  // a line, as a child would read it
    term.resume();
    writeLine(reportFd, "resumed raw " + std::to_string(terminalIsRaw(STDIN_FILENO)));
    drawScreen(term);
    for (;;) {
      auto e = term.poll(-1);
      if (!e) continue;
      writeLine(reportFd, describe(*e, term));
      if (e->kind == InputEvent::Kind::Key && e->code == 'q') break;
    }
  } catch (const std::exception& ex) {
    writeLine(reportFd, std::string("error ") + ex.what());
    return 2;
  }
  return 0;
}

TEST_F(PtyBackend, AChildGetsTheTerminalAsTheUserHadIt) {
  start(suspendForAChild, Mode::Job);
  ASSERT_EQ(nextReport(), "ready");
  ASSERT_EQ(nextReport(), "suspended raw 0");
  // The drawing can still be on its way when the report is read.
  ASSERT_TRUE(outputShows(kLightCross, 0));
  const size_t suspended = screenOutput.find(kLightCross);
  ASSERT_TRUE(outputShows("\033[?1049l", suspended));
  const std::string given = screenOutput.substr(suspended);
  EXPECT_NE(given.find("\033[?1003l"), std::string::npos) << "motion reports off for the child";
  EXPECT_NE(given.find("\033[?1000l"), std::string::npos) << "mouse reporting off for the child";
  resize(40, 80);
  const size_t beforeResume = screenOutput.size();
  type("done\n");
  EXPECT_EQ(nextReport(), "resumed raw 1");
  EXPECT_EQ(nextReport(), "resize 40") << "the new size, told at once";
  EXPECT_TRUE(outputShows(kLightCross, beforeResume)) << "the screen drawn again";
  EXPECT_NE(screenOutput.find("\033[?1000h\033[?1003h\033[?1006h", beforeResume), std::string::npos);
  type("q");
  EXPECT_EQ(nextReport(), "key 113");
  EXPECT_EQ(waitExit(), 0);
}

// The keyboard goes away under a waiting backend: the wait must not wake for
// ever with nothing to read, but take the hang-up path (a hang-up signal, or
// under nohup the "terminal gone" error); either way the terminal is given
// back. A spinning child ends by its alarm instead.
int closeKeyboardAndWait(int reportFd) {
  try {
    NcursesBackend term;
    drawScreen(term);
    writeLine(reportFd, "ready");
    ::close(STDIN_FILENO);
    for (;;) term.poll(-1);
  } catch (const std::exception& ex) {
    writeLine(reportFd, std::string("error ") + ex.what());
    return 2;
  }
}

int closeKeyboardUnderNohup(int reportFd) {
  ::signal(SIGHUP, SIG_IGN);
  return closeKeyboardAndWait(reportFd);
}

int waitUntilHungUp(int reportFd) {
  try {
    NcursesBackend term;
    drawScreen(term);
    writeLine(reportFd, "ready");
    for (;;) term.poll(-1);
  } catch (const std::exception& ex) {
    writeLine(reportFd, std::string("error ") + ex.what());
    return 2;
  }
}

TEST_F(PtyBackend, AKeyboardThatGoesAwayTakesTheHangUpPath) {
  struct Row {
    const char* name;
    int (*body)(int);
    bool hangUpByMaster;  // the terminal's other end closes (else the keyboard descriptor)
    int exitCode;         // minus a signal
    const char* report;   // after "ready"
  };
  const Row rows[] = {
      {"keyboard closed", closeKeyboardAndWait, false, -SIGHUP, "(no report)"},
      {"keyboard closed under nohup", closeKeyboardUnderNohup, false, 2,
       "error the terminal has gone away (end of input)"},
      {"terminal hung up", waitUntilHungUp, true, -SIGHUP, "(no report)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    start(row.body, Mode::Job);
    ASSERT_EQ(nextReport(), "ready");
    ASSERT_TRUE(outputShows(kLightCross, 0));
    const size_t before = screenOutput.find(kLightCross);  // the end may come in the same read
    if (row.hangUpByMaster) closeMaster();
    EXPECT_EQ(waitExit(), row.exitCode);
    if (row.exitCode > 0) {
      EXPECT_EQ(nextReport(), row.report);
    }
    if (!row.hangUpByMaster) {
      const std::string end = screenOutput.substr(before);
      EXPECT_NE(end.find("\033[?1049l"), std::string::npos) << "alternate screen left";
      EXPECT_NE(end.find("\033[?1003l"), std::string::npos) << "mouse reporting off";
      EXPECT_FALSE(terminalIsRaw(slave_)) << "the user's settings back";
    }
    finish();
  }
}

// A terminal that cannot place the cursor is refused with a clear message
// before anything is sent to it or its settings change.
int startOnTheTerminal(int reportFd) {
  try {
    NcursesBackend term;
    writeLine(reportFd, "started");
  } catch (const std::exception& ex) {
    writeLine(reportFd, std::string("error ") + ex.what());
    return 2;
  }
  return 0;
}

TEST_F(PtyBackend, ATerminalWithoutCursorAddressingIsRefusedUntouched) {
  start(startOnTheTerminal, Mode::Job, "dumb");
  termios before{};
  ASSERT_EQ(::tcgetattr(slave_, &before), 0);
  EXPECT_EQ(nextReport(), "error the terminal \"dumb\" cannot show the screen: it has no cursor addressing");
  EXPECT_EQ(waitExit(), 2);
  EXPECT_EQ(screenOutput, "");
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(TerminalType, OnlyTypesThatPlaceTheCursorCanShowTheScreen) {
  const struct {
    const char* term;
    std::string problem;
  } rows[] = {
      {"xterm-256color", ""},
      {"tmux-256color", ""},
      {"linux", ""},
      {"dumb", "the terminal \"dumb\" cannot show the screen: it has no cursor addressing"},
      {"no-such-terminal-type", "cannot use the terminal type \"no-such-terminal-type\""},
      {nullptr, "cannot use the terminal type \"\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.term ? row.term : "(unset)");
    EXPECT_EQ(terminalTypeProblem(row.term), row.problem);
  }
}

}  // namespace
}  // namespace textui
