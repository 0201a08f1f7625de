// The terminal session on a pseudo terminal: raw mode while held, the user's
// settings and the give-back bytes on every way out, stop and continue, the
// notices, and a keyboard that goes away.
#include "platform/terminal_session.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

namespace platform {
namespace {

constexpr char kGiveBack[] = "<given back>";
constexpr char kTakeAgain[] = "<taken again>";

bool isRaw(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0 && !(t.c_lflag & (ICANON | ECHO));
}

class SessionOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    ASSERT_FALSE(isRaw(slave_));
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }

  TerminalSession::Options options() const {
    TerminalSession::Options o;
    o.inFd = slave_;
    o.outFd = slave_;
    return o;
  }

  // Runs body in a child of its own process group (not orphaned, so that a
  // stop takes effect) with a safety alarm; the body's return is its exit code.
  pid_t start(const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      ::alarm(20);  // a hang ends the child, and the test fails on its status
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // A sanitizer reports the raised crashes on stderr: expected here.
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
      ::_exit(body());
    }
    return child;
  }

  int exitCodeOf(pid_t child) {
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // What was sent to the terminal since the last call.
  std::string sent() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
  }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(SessionOnPty, RawWhileHeldAndTheUserSettingsBackAtTheEnd) {
  termios user{};
  ASSERT_EQ(::tcgetattr(slave_, &user), 0);
  struct Row {
    bool interruptKeys;
    const char* name;
  };
  for (const Row& row : {Row{true, "interrupt keys send signals"}, Row{false, "interrupt keys are keys"}}) {
    SCOPED_TRACE(row.name);
    {
      TerminalSession::Options o = options();
      o.interruptKeys = row.interruptKeys;
      TerminalSession session(o);
      ASSERT_TRUE(session.ok()) << session.error();
      EXPECT_TRUE(session.keyboardIsTerminal());
      EXPECT_FALSE(isRaw(slave_)) << "nothing changes before take()";
      session.setBytes(kGiveBack, kTakeAgain);
      ASSERT_TRUE(session.take());
      EXPECT_TRUE(session.held());
      termios t{};
      ASSERT_EQ(::tcgetattr(slave_, &t), 0);
      EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | IEXTEN));
      EXPECT_TRUE(t.c_lflag & ISIG) << "the stop key stops";
      EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
      EXPECT_EQ(t.c_cc[VMIN], 1);
      EXPECT_EQ(t.c_cc[VSUSP], user.c_cc[VSUSP]);
      EXPECT_EQ(t.c_cc[VINTR], row.interruptKeys ? user.c_cc[VINTR] : _POSIX_VDISABLE);
      EXPECT_EQ(t.c_cc[VQUIT], row.interruptKeys ? user.c_cc[VQUIT] : _POSIX_VDISABLE);
      EXPECT_EQ(sent(), "");
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, user.c_lflag);
    EXPECT_EQ(after.c_iflag, user.c_iflag);
    EXPECT_EQ(after.c_cc[VINTR], user.c_cc[VINTR]);
    EXPECT_EQ(sent(), kGiveBack);
  }
}

TEST_F(SessionOnPty, OneSessionAtATime) {
  TerminalSession first(options());
  ASSERT_TRUE(first.ok());
  TerminalSession second(options());
  EXPECT_FALSE(second.ok());
  EXPECT_NE(second.error().find("already in use"), std::string::npos) << second.error();
}

TEST_F(SessionOnPty, GivenBackByOwnerWithoutTheBytes) {
  TerminalSession session(options());
  session.setBytes(kGiveBack, kTakeAgain);
  ASSERT_TRUE(session.take());
  session.giveBack(false);  // the owner's library restored the screen itself
  EXPECT_FALSE(session.held());
  EXPECT_FALSE(isRaw(slave_));
  ASSERT_TRUE(session.take());
  session.giveBack();
  EXPECT_FALSE(isRaw(slave_));
  EXPECT_EQ(sent(), kGiveBack);
}

TEST_F(SessionOnPty, SignalsThatEndTheProgramGiveTheTerminalBackFirst) {
  struct Row {
    int sig;
    bool crash;  // a sanitizer's handler may report it and exit instead of dying by it
  };
  const Row rows[] = {{SIGTERM, false}, {SIGHUP, false},  {SIGINT, false}, {SIGQUIT, false},
                      {SIGABRT, true},  {SIGSEGV, true},  {SIGBUS, true},  {SIGFPE, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(strsignal(row.sig));
    pid_t child = start([&] {
      TerminalSession session(options());
      session.setBytes(kGiveBack, kTakeAgain);
      if (!session.take()) return 3;
      ::raise(row.sig);
      return 0;  // not reached: the signal ends the process
    });
    ASSERT_GT(child, 0);
    const int code = exitCodeOf(child);
    if (row.crash) {
      EXPECT_NE(code, 0);
    } else {
      EXPECT_EQ(code, -row.sig);
    }
    EXPECT_FALSE(isRaw(slave_));
    EXPECT_EQ(sent(), kGiveBack);
  }
}

volatile sig_atomic_t gProgramHandlerRan = 0;

// A program that handles termination itself ends by its own path: the
// session leaves the terminal to it; an ignored hang-up stays ignored.
TEST_F(SessionOnPty, TheProgramsOwnHandlerOrIgnoringKeepsTheSignal) {
  struct Row {
    int sig;
    void (*before)(int);
    const char* name;
  };
  const Row rows[] = {{SIGTERM, [](int) { gProgramHandlerRan = 1; }, "own termination handler"},
                      {SIGINT, [](int) { gProgramHandlerRan = 1; }, "own interrupt handler"},
                      {SIGHUP, SIG_IGN, "hang-up ignored (nohup)"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pid_t child = start([&] {
      ::signal(row.sig, row.before);
      TerminalSession session(options());
      session.setBytes(kGiveBack, kTakeAgain);
      if (!session.take()) return 3;
      ::raise(row.sig);
      if (row.before != SIG_IGN && !gProgramHandlerRan) return 4;
      if (!isRaw(slave_)) return 5;  // still the program's until its end
      return 0;
    });
    ASSERT_GT(child, 0);
    EXPECT_EQ(exitCodeOf(child), 0);
    EXPECT_FALSE(isRaw(slave_));
    EXPECT_EQ(sent(), kGiveBack) << "given back once, at the end";
  }
}

// A termination that arrives while the session ends waits for the end, then
// meets the earlier (default) handler: the terminal is back and the bytes
// were written once.
TEST_F(SessionOnPty, ASignalDuringTheEndWaitsForIt) {
  pid_t child = start([&] {
    TerminalSession::SignalsHeld held;
    {
      TerminalSession session(options());
      session.setBytes(kGiveBack, kTakeAgain);
      if (!session.take()) return 3;
      ::raise(SIGTERM);  // pending until the guard goes
    }
    return 0;
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(exitCodeOf(child), -SIGTERM);
  EXPECT_FALSE(isRaw(slave_));
  EXPECT_EQ(sent(), kGiveBack);
}

TEST_F(SessionOnPty, ExitWithoutTheEndStillGivesTheTerminalBack) {
  pid_t child = start([&] {
    static TerminalSession* leaked = new TerminalSession(options());  // never destroyed
    leaked->setBytes(kGiveBack, kTakeAgain);
    if (!leaked->take()) return 3;
    std::exit(7);
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(exitCodeOf(child), 7);
  EXPECT_FALSE(isRaw(slave_));
  EXPECT_EQ(sent(), kGiveBack);
}

// stopSignal stops the child; once continued it exits 0 when its settings
// are raw again and it was told to repaint.
TEST_F(SessionOnPty, StopGivesTheSettingsBackAndContinueTakesThemAgain) {
  struct Row {
    int stopSignal;
    bool shellRestores;  // what a shell does with its own settings when a job stops
    const char* name;
  };
  const Row rows[] = {{SIGTSTP, false, "the stop key"}, {SIGSTOP, true, "a stop from outside"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    termios user{};
    ASSERT_EQ(::tcgetattr(slave_, &user), 0);
    pid_t child = start([&] {
      TerminalSession session(options());
      session.setBytes(kGiveBack, kTakeAgain);
      if (!session.take()) return 3;
      ::raise(row.stopSignal);
      if (!isRaw(slave_)) return 4;
      if (!session.takeNotices().continued) return 5;
      if (session.takeNotices().continued) return 6;  // told once
      return 0;
    });
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    if (row.stopSignal == SIGTSTP) {
      EXPECT_FALSE(isRaw(slave_)) << "the user's settings while stopped";
      EXPECT_EQ(sent(), kGiveBack);
    } else {
      EXPECT_TRUE(isRaw(slave_)) << "a stop from outside is not seen coming";
      EXPECT_EQ(sent(), "");
    }
    if (row.shellRestores) {
      ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &user), 0);
    }
    ASSERT_EQ(::kill(child, SIGCONT), 0);
    EXPECT_EQ(exitCodeOf(child), 0);
    EXPECT_EQ(sent(), std::string(kTakeAgain) + kGiveBack);
    EXPECT_FALSE(isRaw(slave_));
  }
}

TEST_F(SessionOnPty, AResizeLeavesANoticeThatWakesTheWait) {
  TerminalSession session(options());
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session.wait(0), TerminalSession::Input::Nothing);
  ::raise(SIGWINCH);
  EXPECT_EQ(session.wait(-1), TerminalSession::Input::Ready);
  pollfd p{session.noticeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 1);
  const TerminalSession::Notices n = session.takeNotices();
  EXPECT_TRUE(n.resized);
  EXPECT_FALSE(n.continued);
  EXPECT_FALSE(session.takeNotices().resized);
  EXPECT_EQ(session.wait(0), TerminalSession::Input::Nothing) << "the notice was taken";
}

// A keyboard that goes away: what is left is read, then the wait says Gone at
// once instead of waking for ever with nothing to read.
TEST(SessionKeyboard, AClosedKeyboardIsGoneOnceItIsEmpty) {
  struct Row {
    const char* name;
    bool closeDescriptor;  // the descriptor itself closed (else the writer end)
    std::string left;      // typed before the close
  };
  const Row rows[] = {{"writer gone", false, ""}, {"writer gone after typing", false, "ab"},
                      {"descriptor closed", true, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], row.left.data(), row.left.size()), static_cast<ssize_t>(row.left.size()));
    ::close(keys[1]);
    TerminalSession::Options o;
    o.inFd = keys[0];
    o.outFd = -1;
    TerminalSession session(o);
    ASSERT_TRUE(session.ok());
    EXPECT_FALSE(session.keyboardIsTerminal());
    EXPECT_FALSE(session.take()) << "no settings to change on a pipe";
    if (row.closeDescriptor) ::close(keys[0]);
    std::string got;
    char buffer[16];
    if (!row.left.empty()) {
      EXPECT_EQ(session.wait(-1), TerminalSession::Input::Ready);
      ssize_t n = session.read(buffer, sizeof buffer);
      ASSERT_GT(n, 0);
      got.assign(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, row.left);
    EXPECT_EQ(session.wait(-1), TerminalSession::Input::Gone);
    EXPECT_EQ(session.read(buffer, sizeof buffer), -1);
    if (!row.closeDescriptor) ::close(keys[0]);
  }
}

}  // namespace
}  // namespace platform
