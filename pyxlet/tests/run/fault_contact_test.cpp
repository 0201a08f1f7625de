// Where the fault screen and PYXLET.ERR send a user: every line of them that
// names the README names a section of it in double quotes, and the README
// has a heading of that name. A pointer to a place that does not exist is
// what this catches.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/runtime_error.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/run/error_trap.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::readFile;
using run_testing::RunFixture;

std::vector<std::string> readmeHeadings() {
  std::ifstream in(std::string(PYX_TEST_SOURCE_DIR) + "/README.md");
  std::vector<std::string> headings;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("## ", 0) == 0) headings.push_back(line.substr(3));
  return headings;
}

// The quoted section names of the lines that mention the README; a line
// that mentions it without a quoted name is a fault of its own.
std::vector<std::string> pointers(const std::string& text, const std::string& where) {
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find("README") == std::string::npos) continue;
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) {
      ADD_FAILURE() << where << ": names the README but no section of it: " << line;
      continue;
    }
    names.push_back(line.substr(open + 1, close - open - 1));
  }
  return names;
}

TEST(FaultContact, ScreenAndReportNameASectionOfTheReadme) {
  const auto headings = readmeHeadings();
  ASSERT_FALSE(headings.empty()) << "README.md not read";

  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"));
  f.reply();
  platform::FakeClock clock({2026, 3, 7, 6}, 0);
  textui::HeadlessBackend backend(clock, "x");
  textui::Ui ui(backend);
  RunEnvironment env;
  env.programDirectory = f.prog();
  env.runCommand = [](std::string_view) { return platform::CommandResult{}; };
  RunState state(ui, env);
  state.commandText = "QV.MSG";
  state.programDirectory = f.prog();
  try {
    errorHandler(state, platform::RuntimeError{5, "/Main1"});
  } catch (const RunEnd&) {
  }

  std::string screens;
  for (const auto& frame : backend.frames()) screens += frame.dump() + "\n";
  const std::string report = readFile(f.prog() + "PYXLET.ERR");
  ASSERT_FALSE(report.empty());
  for (const auto& [text, where] : {std::pair{screens, "fault screen"}, std::pair{report, "PYXLET.ERR"}}) {
    const auto names = pointers(text, where);
    EXPECT_FALSE(names.empty()) << where << " does not say where to report the fault";
    for (const std::string& name : names)
      EXPECT_NE(std::find(headings.begin(), headings.end(), name), headings.end())
          << where << " sends the user to \"" << name << "\", which README.md has no section of";
  }
}

}  // namespace
}  // namespace pyxlet
