// The reformat stage in a whole run: REFORMAT=YES without the prompt joins a
// quoted paragraph, keeps kludges, empty, tear and origin lines, drops the
// template line, and a paragraph too big to join leaves the message as it
// was (a restarted rewrite, no temporary file left).
#include <gtest/gtest.h>

#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::exists;
using run_testing::readFile;
using run_testing::RunFixture;

constexpr const char* kSection = "[NET]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\n";

TEST(ReformRun, AQuotedParagraphIsJoinedAndTheRestKept) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "", kSection);
  f.reply(
      "\x01MSGID: 1:2/3 abc\r\n"
      "~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SMail\r\n"
      "JB> one two\r\n"
      "JB> three\r\n"
      "\r\n"
      "--- QV\r\n"
      " * Origin: here (1:2/3)\r\n");
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  EXPECT_EQ(readFile(f.at("QV.MSG")),
            "\x01MSGID: 1:2/3 abc\r\n"
            "JB> one two three\r\n"
            "\r\n"
            "--- QV\r\n"
            " * Origin: here (1:2/3)\r\n");
  EXPECT_TRUE(f.tempFiles().empty());
}

TEST(ReformRun, TheNewReplyTakesTheLineEndOfItsFirstLine) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "", kSection);
  f.reply("Hi\n~TAGnet ~TOJoe\n\nJB> one\r\nJB> two\r\n");
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  EXPECT_EQ(readFile(f.at("QV.MSG")), "Hi\n\nJB> one two\n");
}

TEST(ReformRun, AParagraphTooBigLeavesTheMessageUnchanged) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "", kSection);
  std::string quoted;
  // Joined without its prefixes the paragraph passes the 1 MiB limit.
  while (quoted.size() < (size_t{3} << 19)) quoted += "JB> a quoted line of the one long paragraph\r\n";
  f.reply("~TAGnet ~TOJoe\r\nHello\r\n\r\n" + quoted);
  EXPECT_EQ(f.run({"QV.MSG"}, "x"), 0);
  EXPECT_TRUE(f.shown("Text Block too big to reformat"));
  EXPECT_TRUE(readFile(f.at("QV.MSG")) == "Hello\r\n\r\n" + quoted) << "written again unchanged";
  EXPECT_TRUE(f.tempFiles().empty());
  EXPECT_FALSE(exists(f.at("QUORV.BAK")));
}

TEST(ReformRun, AFailureAtEachCallOfTheRewriteLeavesTheExportOrTheReformattedReply) {
  const std::string exported = "~TAGnet ~TOJoe\r\nJB> one two\r\nJB> three\r\n";
  int injected = 0;
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    RunFixture f;
    run_testing::Injector inj;
    inj.failAt = failAt;
    f.fileOps = inj.ops();
    f.ini(f.script("edit.sh", "exit 0"), "", kSection);
    f.reply(exported);
    const int code = f.run({"QV.MSG"}, "xx");
    EXPECT_TRUE(f.tempFiles().empty());
    EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
    if (inj.calls < failAt) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(readFile(f.at("QV.MSG")), "JB> one two three\r\n");
      break;
    }
    ++injected;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readFile(f.at("QV.MSG")), exported);
    EXPECT_TRUE(exists(f.at("PYXLET.CAN")));
  }
  EXPECT_GE(injected, 4) << "write, fsync, close and rename each failed once";
}

}  // namespace
}  // namespace pyxlet
