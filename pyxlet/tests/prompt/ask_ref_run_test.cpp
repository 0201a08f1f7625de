// The reformat prompt inside a whole run: the section it switches to is the
// run's from then on, F4 runs an interactive shell with the editor command
// kept, and Cancel takes the cancel path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::kReply;
using run_testing::readFile;
using run_testing::RunFixture;
using run_testing::writeFile;

// Sets an environment variable for the length of a scope.
class EnvSet {
 public:
  EnvSet(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvSet() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The reply's "~TAGnet" chooses [NET]; [OTHER] follows it in the list.
const std::string kSections =
    "[NET]\r\nReformat=NO\r\nAskBefore=YES\r\nLog=YES\r\n"
    "[OTHER]\r\nReformat=NO\r\nAskBefore=YES\r\nLog=YES\r\n";

TEST(AskRefRun, TheChosenSectionIsTheRunsFromThenOn) {
  struct Row {
    const char* keys;
    const char* section;
  } rows[] = {{"<Enter>", "NET"}, {"<Down><Enter>", "OTHER"}, {"<Down><Up><Up><Enter>", "Simple"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keys);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "LogFile=" + f.cwd() + "MAIL.LOG\r\n", kSections);
    f.reply();
    EXPECT_EQ(f.run({"QV.MSG"}, std::string("<wait:1>") + row.keys), 0);
    const std::string log = readFile(f.at("MAIL.LOG"));
    EXPECT_NE(log.find(" " + std::string(row.section) + " "), std::string::npos) << log;
  }
}

TEST(AskRefRun, F4RunsAnInteractiveShellAndTheEditorCommandIsKept) {
  RunFixture f;
  const std::string shellLog = f.cwd() + "shell.log";
  EnvSet comspec("COMSPEC", std::nullopt);
  EnvSet shell("SHELL", f.script("shell.sh", "echo interactive >> " + shellLog));
  const std::string editor = f.script("edit.sh", "exit 0");
  f.ini(editor);
  f.reply();
  EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1><F4><wait:1><Enter>"), 0);
  ASSERT_EQ(f.commands.size(), 2u);
  EXPECT_EQ(f.commands[0], "") << "an empty command starts the interactive shell";
  EXPECT_NE(f.commands[1].find(editor), std::string::npos) << "the editor command came back: " << f.commands[1];
  EXPECT_EQ(readFile(shellLog), "interactive\n");
}

// The help viewer points at its own links; back at the prompt the button
// that REFORMAT= gives is the one Enter activates, whichever way the help
// was opened and wherever its first link stood. A click on Help leaves the
// terminal's pointer resting on Help: that alone lights nothing.
TEST(AskRefRun, AfterHelpEnterActsOnTheButtonThatReformatGives) {
  struct Row {
    const char* keys;
    bool reformat;
  } rows[] = {
      {"H<wait:1><Esc><wait:1><Enter>", true},
      {"h<wait:1><Esc><wait:1><Enter>", false},
      {"<F1><wait:1><Esc><wait:1><Enter>", true},
      {"<click:5,59><wait:1><Esc><wait:1><Enter>", true},
      {"<click:5,59><wait:1><Esc><wait:1><Enter>", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.keys) + (row.reformat ? ", REFORMAT=YES" : ", REFORMAT=NO"));
    RunFixture f;
    const std::string editor = f.script("edit.sh", "exit 0");
    const std::string sigvar = f.script("sigvar.sh", "exit 0");
    f.ini(editor, "Sigvar=" + sigvar + "\r\nLogFile=" + f.cwd() + "MAIL.LOG\r\n",
          std::string("[NET]\r\nAskBefore=YES\r\nLog=YES\r\nReformat=") + (row.reformat ? "YES" : "NO") +
              "\r\n");
    // A paragraph of two quoted lines that the re-wrap joins into one.
    f.reply(kReply + "\r\nJB> one two\r\nJB> three\r\n");
    EXPECT_EQ(f.run({"QV.MSG"}, std::string("<wait:1>") + row.keys), 0);
    ASSERT_EQ(f.commands.size(), 1u) << "only the editor ran, no PGP chain";
    EXPECT_EQ(f.commands[0].find(editor), 0u) << f.commands[0];
    EXPECT_TRUE(f.shown("[P]-Print Topic")) << "the help viewer was shown";
    const std::string reply = readFile(f.at("QV.MSG"));
    const std::string tail = row.reformat ? "\r\nJB> one two three\r\n" : "\r\nJB> one two\r\nJB> three\r\n";
    EXPECT_TRUE(reply.ends_with(tail)) << reply;
  }
}

// Steal at the prompt is steal mode, as on the command line: the box on
// "*.TAG" in the program directory, the manager's steal at once, the
// steal-only notice and the cancel; whether the section adds tag lines and
// whether the reply has a tail do not matter. The keys after S: S and Enter
// choose STOLEN.TAG, Enter steals the quoted tag line, y adds it, x ends
// the notice; Enter then takes a tag line, which in steal mode shows the
// steal-only notice (ended with x) and makes no reply.
TEST(AskRefRun, StealIsStealMode) {
  const std::string tail = "--- QV\r\n * Origin: here (1:2/3)\r\n";
  struct Row {
    const char* name;
    const char* section;
    std::string reply;
  } rows[] = {
      {"adds tag lines", "AddTagLine=YES\r\nAutoTag=NO\r\nTagFile=FRED.TAG\r\n", kReply},
      {"adds none", "AddTagLine=NO\r\n", kReply},
      {"reply with a tail", "AddTagLine=YES\r\nAutoTag=NO\r\nTagFile=FRED.TAG\r\n", kReply + tail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "StuffKeyboard=YES\r\n",
          std::string("[NET]\r\nAskBefore=YES\r\n") + row.section);
    writeFile(f.prog() + "FRED.TAG", "Fred's own saying\r\n");
    writeFile(f.prog() + "STOLEN.TAG", "First saying\r\n");
    f.reply(row.reply);
    EXPECT_EQ(f.run({"QV.MSG"}, "<wait:1>S<wait:1>S<Enter><Enter>yx<Enter>x"), 1);
    EXPECT_EQ(readFile(f.prog() + "STOLEN.TAG"), "First saying\r\nQuoted tag line here\r\n");
    EXPECT_EQ(readFile(f.prog() + "FRED.TAG"), "Fred's own saying\r\n");
    EXPECT_TRUE(f.shown("ATTENTION - This is the Steal-Only Function."));
    EXPECT_EQ(readFile(f.at("QV.MSG")), row.reply) << "no reply is made";
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
    EXPECT_TRUE(f.commands.empty()) << "no editor";
    EXPECT_EQ(f.stuffed, "N") << "the prompt's steal keeps STUFFKEYBOARD=";
  }
}

TEST(AskRefRun, CancelTakesTheCancelPath) {
  for (const char* keys : {"c", "<Esc>", "<Right><Enter>"}) {
    SCOPED_TRACE(keys);
    RunFixture f;
    f.ini(f.script("edit.sh", "echo edited >> \"$1\""));
    f.reply();
    EXPECT_EQ(f.run({"QV.MSG"}, std::string("<wait:1>") + keys), 1);
    EXPECT_EQ(readFile(f.at("QV.MSG")), kReply);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
    EXPECT_TRUE(f.commands.empty()) << "no editor after a cancel";
  }
}

}  // namespace
}  // namespace pyxlet
