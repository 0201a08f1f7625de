/*
 * Checks the answers to --help and --version as a return code plus printed text, and ties the
 * suite's version to the build configuration. A table drives answerInfoOption with a fresh stream
 * per row, so no output carries over; the second test reads CMakeLists.txt from the source tree.
 */
#include "platform/program_info.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "platform/testing/files.hpp"

namespace platform {
namespace {

TEST(ProgramInfo, HelpAndVersionAreAnsweredOnlyAsTheFirstArgument) {
  const std::string version = "tool (PYXLET suite) " + std::string(suiteVersion()) + "\n";
  struct Row {
    const char* name;
    std::vector<std::string> args;
    const char* usage;
    // nullopt means the arguments were not answered and nothing was printed; 0 means the answer is
    // already in the stream.
    std::optional<int> code;
    std::string out;
  } rows[] = {
      {"version", {"--version"}, "usage: tool X\n", 0, version},
      {"help", {"--help"}, "usage: tool X\n", 0, "usage: tool X\n"},
      {"help ends its line", {"--help"}, "usage: tool X", 0, "usage: tool X\n"},
      {"version, whatever follows", {"--version", "x"}, "u\n", 0, version},
      {"help left to the program", {"--help"}, "", std::nullopt, ""},
      {"version without a usage", {"--version"}, "", 0, version},
      {"no arguments", {}, "u\n", std::nullopt, ""},
      {"an ordinary argument", {"HOST", "OUT"}, "u\n", std::nullopt, ""},
      {"not first", {"x", "--version"}, "u\n", std::nullopt, ""},
      {"a single dash", {"-version"}, "u\n", std::nullopt, ""},
      {"case counts", {"--HELP"}, "u\n", std::nullopt, ""},
  };
  for (const Row& r : rows) {
    std::ostringstream out;
    EXPECT_EQ(answerInfoOption(r.args, "tool", r.usage, out), r.code) << r.name;
    EXPECT_EQ(out.str(), r.out) << r.name;
  }
}

// The version comes from the one place it is set: project(... VERSION) in
// the top-level CMakeLists.txt.
TEST(ProgramInfo, VersionIsTheProjectVersion) {
  std::smatch m;
  // The match keeps iterators into s, so the text needs a named string that outlives m.
  const std::string s = test::readFile(PYX_TEST_SOURCE_DIR "/CMakeLists.txt");
  // Stops the test when nothing matches, as m[1] would then be empty.
  ASSERT_TRUE(std::regex_search(s, m, std::regex(R"(project\(pyx VERSION ([0-9]+\.[0-9]+\.[0-9]+))")));
  EXPECT_EQ(suiteVersion(), m[1].str());
}

}  // namespace
}  // namespace platform
