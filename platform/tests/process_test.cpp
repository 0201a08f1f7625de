#include "platform/process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"

namespace platform {
namespace {

// Sets (or with nullptr unsets) an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class Process : public test::TempDirTest {
 protected:
  void writeScript(const std::string& name, const std::string& body) {
    writeFile(name, "#!/bin/sh\n" + body + "\n");
    ASSERT_EQ(::chmod(name.c_str(), 0755), 0);
  }
};

TEST_F(Process, ExitCodesThroughTheShell) {
  EnvVar noComspec("COMSPEC", nullptr);
  struct Row {
    const char* command;
    int exitCode;
  };
  const Row rows[] = {
      {"exit 0", 0},
      {"exit 7", 7},
      {"true && exit 255", 255},
      {"kill -9 $$", 128 + SIGKILL},
      {"kill -INT $$", 128 + SIGINT},   // the child gets SIGINT at its default
      {"kill -QUIT $$", 128 + SIGQUIT},
      {"nosuchprogram-xyz 2>/dev/null", 127},  // the shell ran: status 0
  };
  for (const auto& r : rows) {
    CommandResult res = runCommand(r.command);
    EXPECT_EQ(res.status, 0) << r.command;
    EXPECT_EQ(res.exitCode, r.exitCode) << r.command;
  }
}

TEST_F(Process, ComspecIsTheInterpreter) {
  writeScript("Comspec.sh", "echo \"$1|$2\" > args.txt\nexit 3");
  EnvVar comspec("COMSPEC", abs("COMSPEC.SH").c_str());  // resolved without regard to case
  CommandResult res = runCommand("edit qv.msg");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.exitCode, 3);
  EXPECT_EQ(readFile("args.txt"), "-c|edit qv.msg\n");
}

TEST_F(Process, InterpreterThatCannotStart) {
  writeFile("not-executable", "#!/bin/sh\nexit 0\n");
  writeFile("garbage", "\x7f" "ELF garbage");
  ASSERT_EQ(::chmod("garbage", 0755), 0);
  struct Row {
    std::string comspec;
    int dosError;
    int systemError;
  };
  const Row rows[] = {
      {"/nonexistent", 53, 2},
      {abs("not-executable"), 75, 5},
      {abs("garbage"), 57, 11},  // ENOEXEC: invalid format
  };
  for (const auto& r : rows) {
    EnvVar comspec("COMSPEC", r.comspec.c_str());
    for (const char* command : {"echo hi", ""}) {
      CommandResult res = runCommand(command);
      EXPECT_EQ(res.status, 3) << r.comspec << " '" << command << "'";
      EXPECT_EQ(res.dosError, r.dosError) << r.comspec;
      EXPECT_EQ(res.systemError, r.systemError) << r.comspec;
    }
  }
}

TEST_F(Process, EmptyCommandStartsTheShell) {
  EnvVar noComspec("COMSPEC", nullptr);
  writeScript("myshell", "echo \"args:$#\" > ran.txt\nexit 5");
  {
    EnvVar shell("SHELL", abs("myshell").c_str());
    CommandResult res = runCommand("");
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.exitCode, 5);
    EXPECT_EQ(readFile("ran.txt"), "args:0\n");
  }
  writeScript("comspec", "echo comspec > ran.txt");
  EnvVar shell("SHELL", abs("myshell").c_str());
  EnvVar comspec("COMSPEC", abs("comspec").c_str());
  EXPECT_EQ(runCommand("").exitCode, 0);
  EXPECT_EQ(readFile("ran.txt"), "comspec\n");
}

TEST_F(Process, ParentIgnoresInterruptOnlyWhileTheChildRuns) {
  EnvVar noComspec("COMSPEC", nullptr);
  struct sigaction before;
  ::sigaction(SIGINT, nullptr, &before);
  // The child signals its parent; the parent survives and the child ends normally.
  CommandResult res = runCommand("kill -INT $PPID; kill -QUIT $PPID; exit 4");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.exitCode, 4);
  struct sigaction after;
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  ::sigaction(SIGQUIT, nullptr, &after);
  EXPECT_NE(after.sa_handler, SIG_IGN);
}

// Which commands are started without the shell, and as which words: every
// row that the shell would read as more than one program with arguments
// keeps the shell.
TEST(PlainCommandWords, OnlyWhatTheShellWouldRunAsOneProgram) {
  using Words = std::vector<std::string>;
  struct Row {
    const char* command;
    Words words;
  };
  const Row rows[] = {
      {"/usr/bin/true QV.MSG", {"/usr/bin/true", "QV.MSG"}},
      {"  nano   QV.MSG  -x ", {"nano", "QV.MSG", "-x"}},
      {"/opt/ed-2.1/bin/ed QUORV.BAK QV.MSG +10 -s,x:y@z%^", {"/opt/ed-2.1/bin/ed", "QUORV.BAK", "QV.MSG", "+10", "-s,x:y@z%^"}},
      {"/usr/bin/true", {"/usr/bin/true"}},
      {"/bin/true QV.MSG", {"/bin/true", "QV.MSG"}},  // a path is never a builtin
      {"", {}},
      {"   ", {}},
      {"true QV.MSG", {}},  // builtins and reserved words stay the shell's
      {"echo hi", {}},
      {"cd /tmp", {}},
      {"exec nano", {}},
      {"if", {}},
      {"! nano", {}},
      {"{ nano", {}},
      {". script", {}},
      {"[ -e x ]", {}},
      {"nano 'QV.MSG'", {}},  // quotes
      {"nano \"QV.MSG\"", {}},
      {"nano QV\\.MSG", {}},
      {"nano $HOME/x", {}},  // expansions
      {"nano `x`", {}},
      {"nano ~/x", {}},
      {"nano *.MSG", {}},
      {"nano QV.MS?", {}},
      {"nano [Q]V.MSG", {}},
      {"nano QV.MSG > out", {}},  // redirections, pipes, lists
      {"nano < in", {}},
      {"nano | cat", {}},
      {"nano; ls", {}},
      {"nano & ls", {}},
      {"(nano)", {}},
      {"EDITOR=x nano", {}},  // an assignment
      {"nano # comment", {}},
      {"nano\tQV.MSG", {}},  // a tab, a line break
      {"nano\nls", {}},
      {"nano caf\xc3\xa9", {}},  // bytes above 127
      {"nano a{b,c}", {}},
      {"nano !1", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(plainCommandWords(r.command), r.words) << "'" << r.command << "'";
}

// A plain command run without the shell does what the shell would make of it.
TEST_F(Process, PlainCommandsRunAsTheShellWouldRunThem) {
  EnvVar noComspec("COMSPEC", nullptr);
  writeScript("show.sh", "echo \"$0|$1|$2\" > args.txt\nexit 6");
  CommandResult res = runCommand(abs("show.sh") + " QV.MSG -x");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.exitCode, 6);
  EXPECT_EQ(readFile("args.txt"), abs("show.sh") + "|QV.MSG|-x\n");

  // A bare name is found on PATH.
  std::filesystem::create_directory("bin");
  writeScript("bin/myedit", "echo \"$1\" > bare.txt");
  {
    EnvVar path("PATH", (abs("bin") + ":/usr/bin:/bin").c_str());
    EXPECT_EQ(runCommand("myedit QV.MSG").exitCode, 0);
    EXPECT_EQ(readFile("bare.txt"), "QV.MSG\n");
  }

  // What cannot be started directly goes through the shell, which runs a
  // script without "#!" itself and reports a missing program with 127.
  writeFile("noshebang", "echo ran > ran.txt\n");
  ASSERT_EQ(::chmod("noshebang", 0755), 0);
  res = runCommand(abs("noshebang"));
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(readFile("ran.txt"), "ran\n");
  res = runCommand(abs("missing-program") + " 2>/dev/null");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.exitCode, 127);
  res = runCommand(abs("missing-program"));
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.exitCode, 127);
  writeFile("not-executable", "#!/bin/sh\nexit 0\n");
  res = runCommand(abs("not-executable"));
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.exitCode, 126);
}

TEST_F(Process, FindProgram) {
  writeScript("Bin/MyEdit", "exit 0");
  writeFile("Bin/plain", "not executable");
  EnvVar path("PATH", (abs("nothere") + ":" + abs("bin")).c_str());
  struct Row {
    const char* name;
    std::string expected;
  };
  const Row rows[] = {
      {"myedit", abs("Bin/MyEdit")},
      {"MYEDIT", abs("Bin/MyEdit")},
      {"plain", ""},
      {"missing", ""},
      {"", ""},
      {"bin\\myedit", "Bin/MyEdit"},
      {"bin/plain", "Bin/plain"},  // a path: only existence counts
      {"bin/none", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(findProgram(r.name), r.expected) << r.name;
}

TEST_F(Process, FindProgramPrefersTheExactNameAnywhereOnPath) {
  writeScript("first/Edit", "exit 0");
  writeScript("second/edit", "exit 0");
  writeScript("second/Other", "exit 0");
  EnvVar path("PATH", (abs("first") + ":" + abs("second")).c_str());
  EXPECT_EQ(findProgram("edit"), abs("second/edit")) << "the one the shell would run";
  EXPECT_EQ(findProgram("EDIT"), abs("first/Edit")) << "no exact name: the first match without case";
  EXPECT_EQ(findProgram("other"), abs("second/Other"));
}

TEST(StuffKeyboard, WithoutATerminalDoesNothing) {
  // In a new session there is no controlling terminal, so /dev/tty cannot be
  // opened: the call must return quietly (and never touch the test's terminal).
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();
    stuffKeyboard("N");
    stuffKeyboard("");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
