// The two consoles: the plain one writes escape-free lines and keeps the
// screen model; the terminal one paints with ANSI colours (through textui's
// scrolling backend) and decodes keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sys/ioctl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sstream>
#include <string>

#include "harvelt/plain_console.hpp"
#include "harvelt/screen_console.hpp"
#include "harvelt/terminal_console.hpp"
#include "platform/text.hpp"
#include "textui/keys.hpp"
#include "textui/pipe_terminal.hpp"

namespace harvelt {
namespace {

std::string rowTrimmed(const textui::Screen& screen, int row) {
  return std::string(platform::trimRight(screen.rowBytes(row)));
}

TEST(PlainConsole, WritesLinesWithoutAnyEscapeByte) {
  struct Row {
    bool utf8;
    std::string expected;
  };
  const Row rows[] = {
      {true, "\xE2\x96\xA0 name\xE2\x86\x90[31m\n"},  // CP437 254 and the glyph of ESC
      // Without UTF-8 every byte is its ASCII look-alike, as on the terminal.
      {false, "# name<[31m\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.utf8 ? "UTF-8" : "ASCII look-alikes");
    std::ostringstream out;
    {
      PlainConsole console(out, row.utf8);
      console.setColour(14);
      console.write("\xFE name\x1b[31m");  // a hostile area name
      console.endLine();
    }
    EXPECT_EQ(out.str(), row.expected);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
  }
}

// A C locale gets plain ASCII for every byte: the rule, the blocks of the
// banner, accented letters and the pictographs.
TEST(PlainConsole, WithoutUtf8EveryByteIsAscii) {
  std::ostringstream out;
  {
    PlainConsole console(out, false);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    console.write(all);
    console.endLine();
  }
  const std::string text = out.str();
  ASSERT_EQ(text.size(), 257u);
  for (size_t i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const auto c = static_cast<unsigned char>(text[i]);
    EXPECT_TRUE(c >= 32 && c < 127);
  }
  EXPECT_EQ(text.substr(0xC4, 1), "-");  // the rule's horizontal line
  EXPECT_EQ(text.substr('A', 3), "ABC");
}

TEST(PlainConsole, InPlaceProgressLeavesOnlyWholeLines) {
  std::ostringstream out;
  PlainConsole console(out, false);
  console.write("Loading ");
  for (char c : std::string("-\\|/-")) {  // the spinner
    console.write(std::string(1, c));
    console.backspace();
  }
  console.write(" ");
  console.endLine();
  // The readers' pattern for a found tag line: spinner, clear, text, CR.
  console.write("-");
  console.backspace();
  console.clearToEndOfLine();
  console.write("Found tagline in message #7");
  console.carriageReturn();
  console.clearToEndOfLine();
  console.carriageReturn();  // nothing under way: no empty line
  console.write("Done");
  console.endLine();
  EXPECT_EQ(out.str(), "Loading  \nFound tagline in message #7\nDone\n");
  EXPECT_FALSE(console.keyWaiting());
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_FALSE(console.interactive());
}

TEST(PlainConsole, KeepsTheScreenModelForTheCapture) {
  std::ostringstream out;
  PlainConsole console(out, true);
  console.setColour(14);
  console.write("first");
  console.endLine();
  console.gotoRowCol(16, 1);
  console.write("rule");
  console.setWindow(17, 24);
  for (int i = 1; i <= 10; ++i) {
    console.write("line " + std::to_string(i));
    console.endLine();
  }
  const auto& screen = console.screen();
  EXPECT_EQ(rowTrimmed(screen, 1), "first");
  EXPECT_EQ(screen.at(1, 1).attr, 14);
  EXPECT_EQ(rowTrimmed(screen, 16), "rule");  // above the window, not scrolled away
  EXPECT_EQ(rowTrimmed(screen, 17), "line 4");
  EXPECT_EQ(rowTrimmed(screen, 23), "line 10");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_EQ(screen.cursor.row, 24);
}

TEST(ScreenConsole, WrapsAtTheLastColumnWithoutAnExtraLine) {
  ScreenConsole model;
  model.write(std::string(80, 'x'));
  EXPECT_EQ(model.screen().cursor.row, 1);
  model.endLine();  // a full row and its line end make one line, as on a terminal
  model.write(std::string(81, 'y'));
  EXPECT_EQ(rowTrimmed(model.screen(), 2), std::string(80, 'y'));
  EXPECT_EQ(rowTrimmed(model.screen(), 3), "y");
  model.backspace();
  model.backspace();
  model.clearToEndOfLine();
  EXPECT_EQ(rowTrimmed(model.screen(), 3), "");
}

TEST(ScreenConsole, ScrollsTheWholeScreenWithoutAWindow) {
  ScreenConsole model;
  for (int i = 1; i <= 30; ++i) {
    model.write(std::to_string(i));
    model.endLine();
  }
  EXPECT_EQ(rowTrimmed(model.screen(), 1), "7");
  EXPECT_EQ(rowTrimmed(model.screen(), 24), "30");
  EXPECT_EQ(model.screen().cursor.row, 25);
}

// A terminal console over two pipes: what it paints and what it reads.
class TerminalPipes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pipes_.ok()); }
  void type(std::string_view bytes) { ASSERT_TRUE(pipes_.type(bytes)); }
  void closeKeyboard() { pipes_.closeKeyboard(); }
  std::string painted() { return pipes_.painted(); }
  textui::testing::PipeTerminal pipes_;
};

TEST_F(TerminalPipes, PaintsGlyphsInColour) {
  TerminalConsole console(true, pipes_.keyboard(), pipes_.screen());
  console.setColour(14);
  console.write("\xFE Hi");
  console.endLine();
  std::string out = painted();
  EXPECT_NE(out.find("\x1b[0;93m\xE2\x96\xA0 Hi"), std::string::npos) << out;
  EXPECT_EQ(console.screen().at(1, 1).ch, 0xFE);
  // Only what changed is painted again; an unchanged screen sends nothing.
  console.write("!");
  console.endLine();
  EXPECT_EQ(painted(), "\x1b[2;1H!\x1b[3;1H");
  EXPECT_FALSE(console.keyWaiting());
  EXPECT_EQ(painted(), "");
}

TEST_F(TerminalPipes, DecodesKeysAndTellsWhenTheKeyboardIsGone) {
  TerminalConsole console(true, pipes_.keyboard(), pipes_.screen());
  EXPECT_FALSE(console.keyWaiting());
  type("s\x1b[A\r");
  EXPECT_TRUE(console.keyWaiting());
  EXPECT_EQ(console.readKey(), 's');
  EXPECT_EQ(console.readKey(), textui::key::wait(textui::key::Up));
  EXPECT_EQ(console.readKey(), textui::key::Enter);
  type("\x1b");  // a lone Esc, told from a sequence by the pause after it
  EXPECT_EQ(console.readKey(), textui::key::Esc);
  type("xyz");
  console.flushKeys();
  EXPECT_FALSE(console.keyWaiting());
  EXPECT_TRUE(console.interactive());
  closeKeyboard();
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_FALSE(console.interactive());
}

TEST_F(TerminalPipes, WithoutKeyboardNeverWaits) {
  TerminalConsole console(false, -1, pipes_.screen());
  EXPECT_FALSE(console.interactive());
  EXPECT_FALSE(console.keyWaiting());
  EXPECT_EQ(console.readKey(), 0);
  console.write("\xFE\x1b");
  console.endLine();
  std::string out = painted();
  EXPECT_NE(out.find("#<"), std::string::npos) << out;  // ASCII look-alikes, no raw ESC from the text
}

// On a pseudo terminal: non-canonical without echo while the console lives,
// the user's settings back afterwards, also when a signal ends the program.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0); }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  tcflag_t localFlags() const {
    termios t{};
    EXPECT_EQ(tcgetattr(slave_, &t), 0);
    return t.c_lflag;
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(PseudoTerminal, RawWhileRunningRestoredAtTheEnd) {
  ASSERT_TRUE(localFlags() & ICANON);
  {
    TerminalConsole console(true, slave_, slave_);
    EXPECT_FALSE(localFlags() & (ICANON | ECHO));
    ASSERT_EQ(::write(master_, "s", 1), 1);
    EXPECT_EQ(console.readKey(), 's');
  }
  EXPECT_TRUE(localFlags() & ICANON);
  EXPECT_TRUE(localFlags() & ECHO);
}

// What a terminal of `rows` rows shows after the bytes of an ASCII console:
// cursor addressing, clearing, colours (ignored) and text. An address beyond
// the terminal's rows is noted in `outside`.
struct ShownTerminal {
  std::vector<std::string> rows;
  int cursorRow = 1;
  bool outside = false;
  std::string row(int r) const {
    return std::string(platform::trimRight(rows[static_cast<size_t>(r - 1)]));
  }
};

ShownTerminal showBytes(const std::string& out, int rows) {
  ShownTerminal t;
  t.rows.assign(static_cast<size_t>(rows), std::string(80, ' '));
  int col = 1;
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      size_t end = out.find_first_not_of("0123456789;?", i + 2);
      if (end == std::string::npos) break;
      const std::string params = out.substr(i + 2, end - i - 2);
      if (out[end] == 'H') {
        int r = 1, k = 1;
        if (!params.empty()) std::sscanf(params.c_str(), "%d;%d", &r, &k);
        if (r > rows) t.outside = true;
        t.cursorRow = std::clamp(r, 1, rows);
        col = std::clamp(k, 1, 80);
      } else if (out[end] == 'J') {
        for (auto& line : t.rows) line.assign(80, ' ');
      }
      i = end;
    } else if (c == '\r') {
      col = 1;
    } else if (c == '\n') {
      t.cursorRow = std::min(t.cursorRow + 1, rows);
    } else if (col <= 80) {
      t.rows[static_cast<size_t>(t.cursorRow - 1)][static_cast<size_t>(col - 1)] = c;
      ++col;
    }
  }
  return t;
}

// A terminal of 20 rows shows the end of the model, where the cursor is: the
// scrolling window of rows 17 to 24 and what is written in it reach the
// screen, no row beyond the terminal's is addressed, and the shell's line
// afterwards comes below the last line written.
TEST_F(PseudoTerminal, FewerRowsShowTheRowsAroundTheCursor) {
  winsize size{};
  size.ws_row = 20;
  size.ws_col = 80;
  ASSERT_EQ(ioctl(slave_, TIOCSWINSZ, &size), 0);
  fcntl(master_, F_SETFL, O_NONBLOCK);
  std::string out;
  auto drain = [&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  };
  {
    TerminalConsole console(false, -1, slave_);
    console.write("banner");
    console.endLine();
    console.gotoRowCol(16, 1);
    console.write("rule");
    console.setWindow(17, 24);
    for (int i = 1; i <= 10; ++i) {
      console.write("line " + std::to_string(i));
      console.endLine();
      drain();
    }
    console.write("last");
    console.flush();
    drain();
  }
  drain();
  const ShownTerminal shown = showBytes(out, 20);
  EXPECT_FALSE(shown.outside);
  // Model rows 5 to 24 on the terminal's 20 rows.
  EXPECT_EQ(shown.row(12), "rule");
  EXPECT_EQ(shown.row(13), "line 4");
  EXPECT_EQ(shown.row(19), "line 10");
  EXPECT_EQ(shown.row(20), "last");
  EXPECT_EQ(shown.row(1), "");  // the banner went up and out
  EXPECT_EQ(shown.cursorRow, 20);
}

TEST_F(PseudoTerminal, RestoredWhenASignalEndsTheProgram) {
  struct Row {
    int sig;
    bool crash;  // a sanitizer's handler may report it and exit instead of dying by it
  };
  const Row rows[] = {{SIGTERM, false}, {SIGHUP, false},  {SIGINT, false}, {SIGQUIT, false},
                      {SIGABRT, true},  {SIGSEGV, true},  {SIGBUS, true},  {SIGFPE, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sig);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // A sanitizer reports the raised crash on stderr: expected here, so not shown.
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, STDERR_FILENO);
      TerminalConsole console(true, slave_, slave_);
      raise(row.sig);
      _exit(0);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (row.crash) {
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), row.sig);
    }
    EXPECT_TRUE(localFlags() & ICANON);
    EXPECT_TRUE(localFlags() & ECHO);
  }
}

// A child with a console of its own on the pseudo terminal that stops itself
// with `stopSignal`; once continued it exits 0 when its settings are raw again.
pid_t childThatStops(int terminal, int stopSignal) {
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // a group of its own, not orphaned: the stop takes effect
    bool rawAgain = false;
    {
      TerminalConsole console(true, terminal, terminal);
      raise(stopSignal);
      termios t{};
      rawAgain = tcgetattr(terminal, &t) == 0 && !(t.c_lflag & (ICANON | ECHO));
    }
    _exit(rawAgain ? 0 : 3);
  }
  return child;
}

// Ctrl+Z: stopped with the user's settings, raw again once continued.
TEST_F(PseudoTerminal, StopKeyGivesTheSettingsBackUntilContinued) {
  pid_t child = childThatStops(slave_, SIGTSTP);
  ASSERT_GE(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(localFlags() & ICANON);
  EXPECT_TRUE(localFlags() & ECHO);
  ASSERT_EQ(kill(child, SIGCONT), 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(localFlags() & ICANON);
}

// Stopped from outside (SIGSTOP) while the shell puts its own settings back:
// going on, the console takes its own again.
TEST_F(PseudoTerminal, GoingOnAfterAStopTakesTheSettingsAgain) {
  termios user{};
  ASSERT_EQ(tcgetattr(slave_, &user), 0);
  pid_t child = childThatStops(slave_, SIGSTOP);
  ASSERT_GE(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &user), 0);  // what a shell does when a job stops
  ASSERT_EQ(kill(child, SIGCONT), 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(localFlags() & ICANON);
}

// Under nohup a hang-up is ignored: the console does not make it end the run.
TEST_F(PseudoTerminal, IgnoredHangUpStaysIgnored) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    bool rawAfter = false;
    {
      TerminalConsole console(true, slave_, slave_);
      raise(SIGHUP);
      termios t{};
      rawAfter = tcgetattr(slave_, &t) == 0 && !(t.c_lflag & ICANON);
    }
    _exit(rawAfter ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(localFlags() & ICANON);
}

}  // namespace
}  // namespace harvelt
