// The real backend on a pseudo terminal: a child process runs it with the
// pty as its terminal and reports every event on a pipe; the test types into
// the pty, resizes it, and reads what the backend sent to the terminal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// The child: draws one screen, then reports events until it reads "q".
[[noreturn]] void runChild(int reportFd) {
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  try {
    NcursesBackend term;
    Screen screen(25);
    screen.blink = false;
    screen.set(1, 1, Cell{0xC5, 0xC7});  // light cross, grey on bright red
    screen.set(1, 2, Cell{0xCD, 0x1F});  // double horizontal line
    term.present(screen);
    writeLine(reportFd, "ready " + std::to_string(term.rows()) + " mouse " +
                            std::to_string(term.mouseAvailable()));
    for (;;) {
      auto e = term.poll(-1);
      if (!e) continue;
      writeLine(reportFd, describe(*e, term));
      if (e->kind == InputEvent::Kind::Key && e->code == 'q') break;
    }
  } catch (const std::exception& ex) {
    writeLine(reportFd, std::string("error ") + ex.what());
    ::_exit(2);
  }
  ::_exit(0);
}

class PtyBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    child_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(fds[0]);
      runChild(fds[1]);
    }
    ::close(fds[1]);
    report_ = fds[0];
  }

  void TearDown() override {
    if (child_ > 0 && !reaped_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (report_ >= 0) ::close(report_);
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

  int waitExit() {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      pump(20);
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        reaped_ = true;
        pump(0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

  std::string screenOutput;  // everything the backend wrote to the terminal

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

  pid_t child_ = -1;
  int master_ = -1;
  int report_ = -1;
  bool reaped_ = false;
  std::string reports_;
};

TEST_F(PtyBackend, DrawsGlyphsAndColoursAndDecodesInputUntilItRestoresTheTerminal) {
  ASSERT_EQ(nextReport(), "ready 25 mouse 1");
  EXPECT_NE(screenOutput.find("\033[?1000h\033[?1006h"), std::string::npos) << "mouse reporting on";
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
  EXPECT_EQ(waitExit(), 0);
  EXPECT_NE(screenOutput.rfind("\033[?1000l"), std::string::npos) << "mouse reporting off at the end";
  EXPECT_NE(screenOutput.rfind("\033[?1049l"), std::string::npos) << "alternate screen left";
  EXPECT_NE(screenOutput.rfind("\033[2 q"), std::string::npos) << "the terminal's cursor style back";
}

TEST_F(PtyBackend, ResizeReportsTheRowsWithinTheirLimits) {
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
  EXPECT_EQ(waitExit(), 0);
}

}  // namespace
}  // namespace textui
