#include "pyxlet/help/help_print.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "help_test_support.hpp"
#include "platform/runtime_error.hpp"

namespace pyxlet {
namespace {

using testing::HelpSession;
using testing::TempDir;

TEST(HelpPrintTarget, DeviceNamesMapToThisSystem) {
  struct Row {
    std::string setting;
    PrintTarget::Kind kind;
    std::string name, device;
  };
  using K = PrintTarget::Kind;
  const std::vector<Row> rows = {
      {"", K::Spooler, "PRN", ""},           {"prn", K::Spooler, "PRN", ""},
      {"LPT1:", K::Spooler, "LPT1:", ""},    {"lpt3", K::Spooler, "LPT3", ""},
      {"com1", K::Serial, "COM1", "/dev/ttyS0"}, {"COM4:", K::Serial, "COM4:", "/dev/ttyS3"},
      {"COM2:9600", K::Serial, "COM2:9600", "/dev/ttyS1"},
      {"COM5", K::File, "COM5", "COM5"},      {"COM1X", K::File, "COM1X", "COM1X"},
      {"LPT4", K::File, "LPT4", "LPT4"},      {"out.txt", K::File, "OUT.TXT", "OUT.TXT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("PRINTER=" + row.setting);
    const PrintTarget t = printTarget(row.setting);
    EXPECT_EQ(t.kind, row.kind);
    EXPECT_EQ(t.name, row.name);
    EXPECT_EQ(t.device, row.device);
  }
}

TEST(HelpPrintedForm, NavigationBarBlankedLinesIndentedBlankRunsOnce) {
  const std::vector<std::string> lines = {
      "Intro <main> text <Main>", "", "   ", "", "<MORE...>", "end <Tags> <back...>", "", ""};
  EXPECT_EQ(printedTopic(lines),
            "     Intro <main> text       \r\n"
            "     \r\n"
            "     end <Tags>          \r\n"
            "     \r\n"
            "\x0C");
  EXPECT_EQ(printedTopic({}), "\x0C");
}

TEST(HelpPrintedForm, LinksInTheTextKeepTheirVisibleText) {
  struct Row {
    std::string line, printed;
  } rows[] = {
      // A contents line: the link to a menu is part of what the page says.
      {"The reply   <Menu1>  the reformat prompt", "The reply   <Menu1>  the reformat prompt"},
      {"bad signature, cancel the reply. See <Menu1>.",
       "bad signature, cancel the reply. See <Menu1>."},
      {"Go <MORE...> or <BACK...> now", "Go <MORE...> or <BACK...> now"},
      // The bar at the end goes, links before it stay.
      {"See <Macros>        <MAIN>     <BACK...>", "See <Macros>" + std::string(28, ' ')},
      {"<Menu2> and <MAIN>  ", "<Menu2> and " + std::string(8, ' ')},
      {std::string(20, ' ') + "<MORE...>  <BACK...>", std::string(40, ' ')},
      // A topic link at the end is no navigation: it and what stands before stay.
      {"<MAIN> <Tags>", "<MAIN> <Tags>"},
      {"<mainly> <Main>x", "<mainly> <Main>x"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(printedTopic({r.line}), "     " + r.printed + "\r\n\x0C");
  }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class HelpPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeFile(dir.file("PYXLET.HLP"), testing::helpFileBytes({{"MAIN", topic}}));
    options.fileName = dir.file("PYXLET.HLP");
  }
  // A stand-in spooler: appends the file it is given to "spooled" beside it.
  std::string fakeLpr(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/lpr";
    testing::writeFile(script, "#!/bin/sh\n/bin/cat \"$1\" >> \"" + dir.file("spooled") + "\"\n");
    ::chmod(script.c_str(), 0755);
    return folder;
  }
  const std::vector<std::string> topic = {"Printing <MAIN>", "", "", "Last line"};
  TempDir dir;
  HelpOptions options;
};

TEST_F(HelpPrintTest, PrintingTwiceToAFileAppendsTwoCopies) {
  testing::writeFile(dir.file("HELP.TXT"), "kept\r\n");
  // The setting is upper-cased; the file is still found where it is.
  options.printer = dir.file("help.txt");
  HelpSession s("p<wait:1500>P<wait:1500><Esc>");
  s.run(options);
  const std::string copy = "     Printing       \r\n     \r\n     Last line\r\n\x0C";
  EXPECT_EQ(testing::readFile(dir.file("HELP.TXT")), "kept\r\n" + copy + copy);
  EXPECT_TRUE(s.shown("Topic printed to "));
  EXPECT_TRUE(s.backend.scriptDone());
}

TEST_F(HelpPrintTest, ClickOnThePrintKeyPrints) {
  options.printer = dir.file("OUT.TXT");
  HelpSession s("<click:23,10><wait:1500><Esc>");
  s.run(options);
  EXPECT_FALSE(testing::readFile(dir.file("OUT.TXT")).empty());
}

TEST_F(HelpPrintTest, SpoolerTargetsGoThroughLpr) {
  // A folder name that would run a command if it reached a shell unquoted.
  const std::string folder = fakeLpr(dir.file("it's $(touch INJECTED) `touch INJECTED`"));
  ScopedEnv path("PATH", folder.c_str());
  std::string expected;
  // lpr is run directly: a COMSPEC that is no POSIX shell changes nothing.
  for (const char* comspec : {static_cast<const char*>(nullptr), "/bin/false"}) {
    ScopedEnv shell("COMSPEC", comspec);
    for (const std::string printer : {"", "LPT2:", "prn"}) {
      SCOPED_TRACE("PRINTER=" + printer + " COMSPEC=" + (comspec ? comspec : "(unset)"));
      options.printer = printer;
      HelpSession s("p<wait:1500><Esc>");
      s.run(options);
      EXPECT_TRUE(s.shown("Topic printed to " + printTarget(printer).name));
      expected += printedTopic(topic);
    }
  }
  EXPECT_EQ(testing::readFile(dir.file("spooled")), expected);
  EXPECT_FALSE(std::filesystem::exists(dir.file("INJECTED")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "INJECTED"));
}

// A pseudo-terminal stands in for the serial port: its other end shows what
// went out on the line.
class SerialLine {
 public:
  SerialLine() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
      device_ = ::ptsname(master_);
  }
  ~SerialLine() {
    if (master_ >= 0) ::close(master_);
  }
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  const std::string& device() const { return device_; }
  std::string received() {
    std::string out;
    char buffer[4096];
    for (;;) {
      pollfd waiting{master_, POLLIN, 0};
      if (::poll(&waiting, 1, 0) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  std::string device_;
};

TEST(HelpPrintSerial, TheTextGoesOutOnTheLineUnchanged) {
  SerialLine line;
  if (line.device().empty()) GTEST_SKIP() << "no pseudo-terminal to stand in for the port";
  const std::string printed = printedTopic({"First line", "", "Last <MAIN> line"});
  const PrintTarget target{PrintTarget::Kind::Serial, "COM1", line.device()};
  EXPECT_EQ(printToTarget(target, printed), PrintResult::Printed);
  EXPECT_EQ(line.received(), printed);  // CR LF stay CR LF, nothing added
}

TEST(HelpPrintSerial, ALineThatTakesNothingIsNotReady) {
  SerialLine line;  // nobody reads the other end: the line fills up and stalls
  if (line.device().empty()) GTEST_SKIP() << "no pseudo-terminal to stand in for the port";
  const std::string printed(8 << 20, 'x');
  const PrintTarget target{PrintTarget::Kind::Serial, "COM2", line.device()};
  EXPECT_EQ(printToTarget(target, printed, 50), PrintResult::NotReady);
}

TEST(HelpPrintSerial, AMissingPortIsARunTimeError) {
  testing::TempDir dir;
  const PrintTarget target{PrintTarget::Kind::Serial, "COM3", dir.file("ttyS2")};
  EXPECT_THROW(printToTarget(target, "x"), platform::RuntimeError);
}

TEST_F(HelpPrintTest, NoSpoolerMeansPrinterNotReady) {
  ScopedEnv path("PATH", dir.path().c_str());  // no lpr here
  options.printer = "LPT1:";
  HelpSession s("p<wait:3500><Esc>");
  s.run(options);
  EXPECT_TRUE(s.shown("Printer not ready... "));
  EXPECT_EQ(s.backend.bells(), 1);
  EXPECT_FALSE(s.shown("Topic printed to"));
}

TEST_F(HelpPrintTest, ATargetThatCannotBeOpenedIsReportedAndTheViewerStays) {
  options.printer = dir.file("no such folder/out.txt");
  // After the notice the viewer still takes keys: PgDn beeps on this
  // one-page topic, Esc leaves.
  HelpSession s("p<wait:3500><PgDn><Esc>");
  textui::printAt(s.ui, 1, 1, "CALLER", {7, 0});
  EXPECT_NO_THROW(s.run(options));
  EXPECT_TRUE(s.shown("Printer not ready... "));
  EXPECT_TRUE(s.shown(printTarget(options.printer).name));  // the target, as read
  EXPECT_FALSE(s.shown("Topic printed to"));
  EXPECT_EQ(s.backend.bells(), 2);  // the notice and PgDn
  EXPECT_TRUE(s.backend.scriptDone());
  EXPECT_EQ(s.ui.screen.rowText(1).substr(0, 6), "CALLER");
  EXPECT_FALSE(std::filesystem::exists(dir.file("no such folder")));
}

}  // namespace
}  // namespace pyxlet
