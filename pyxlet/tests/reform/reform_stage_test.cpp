// The reformat stage from the pattern files to the written reply.
#include "pyxlet/reform/reform_stage.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"
#include "reform_test_support.hpp"

namespace pyxlet::reform {
namespace {

namespace fs = std::filesystem;

// A fresh temporary directory holds the pattern files: put() writes them there, and dir() hands
// the path to reformMessage with a slash at its end.
class ReformStage : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& text) {
    platform::test::writeFile((dir_ / name).string(), text);
  }
  std::string dir() const { return dir_.string() + "/"; }
  // temp_ must stay declared before dir_, because members are initialised in declaration order and
  // dir_ takes its path from it.
  platform::test::TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(ReformStage, ARealReplyKeepsWhatMustNotMoveAndRewrapsTheRest) {
  put("PYXLET.REM", "L Thanks in advance\r\n");
  // The file name is the addressee's first and last name run together in capitals. Its mask keeps
  // the two XY> lines apart, although they share a quote prefix just as the joined AS> lines do.
  put("ANNSMITH.DNF", "M XY>\r\n");
  const std::vector<std::string> message = {
      "\x01MSGID: 1:2/3 abcd",
      "~TOAnn Smith ~FAnn ~LSmith ~SHello ~TAGENGLISH",
      "On 21 Jan 96 Ann wrote:",
      "",
      "AS> This is the first line of a paragraph that was",
      "AS> broken",
      "AS> and quoted again.",
      "XY> a line the addressee's mask keeps",
      "XY> and another one",
      "",
      "Thanks in advance",
      "[BEGIN TABLE]",
      "a    b",
      "[END TABLE]",
      "\xc9\xcd\xbb",
      "\xba \xba",
      "\xc8\xcd\xbc",
      "--- Marrowind 1.0",
      " * Origin: Home (1:2/3)",
  };
  MessageInfo info{"Ann Smith", "Ann", "Smith", "Hello", "ENGLISH", 72};
  testing::RecordingWriter out;
  std::vector<std::string> notices;
  StageHooks hooks;
  hooks.removed = [&](const std::string& n) { notices.push_back(n); };
  const StageResult r = reformMessage(message, info, dir(), WrapOptions{}, hooks, out);
  // At margin 72 the prefix "AS>" leaves 69 columns. "quoted" ends at column 68 and "again." would
  // reach 75, so it moves to a continuation line. The bar marks a prefix written without a line
  // end.
  EXPECT_EQ(out.out,
            "\x01MSGID: 1:2/3 abcd\n"
            "~TOAnn Smith ~FAnn ~LSmith ~SHello ~TAGENGLISH\n"
            "On 21 Jan 96 Ann wrote:\n"
            "\n"
            // 68 = margin - "AS>" - 1 on the first line
            "AS> This is the first line of a paragraph that was broken and quoted\n"
            "AS> |again.\n"
            "XY> a line the addressee's mask keeps\n"
            "XY> and another one\n"
            "\n"
            "[BEGIN TABLE]\n"
            "a    b\n"
            "[END TABLE]\n"
            "\xc9\xcd\xbb\n"
            "\xba \xba\n"
            "\xc8\xcd\xbc\n"
            "--- Marrowind 1.0\n"
            " * Origin: Home (1:2/3)\n");
  EXPECT_EQ(notices, std::vector<std::string>{" 1 line removed..."});
  // The one removed line is "Thanks in advance", matched by PYXLET.REM; the empty line above it
  // stays.
  EXPECT_EQ(r.removedLines, 1u);
  EXPECT_FALSE(r.tooBig);
  EXPECT_TRUE(r.sawTearOrOrigin);
}

}  // namespace
}  // namespace pyxlet::reform
