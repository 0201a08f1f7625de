// The reformat stage in a whole run: REFORMAT=YES without the prompt joins a
// quoted paragraph, keeps kludges, empty, tear and origin lines, drops the
// template line, and a paragraph too big to join leaves the message as it
// was (a restarted rewrite, no temporary file left).
#include <gtest/gtest.h>

#include "address_test_support.hpp"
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

// Template tokens and the greeting directive inside a quote stay as they
// are, also where the re-wrap writes them on a continuation line, whose
// prefix reaches the line writer as a piece of its own.
TEST(ReformRun, TokensOnQuotedContinuationLinesStay) {
  const std::string quote =
      "IC> The template line that the mail reader writes into the reply of an echo\r\n"
      "IC> area\r\n"
      "IC> carries the section token ~TAGFIDO followed by the name of the section, a\r\n"
      "IC> greeting\r\n"
      "IC> line such as @HELLO=HELLO.TXT puts a greeting in place of the directive\r\n"
      "IC> outside\r\n"
      "IC> a quote, and ~FJoe is the first name of the addressee.\r\n";
  struct Row {
    int margin;
    std::vector<std::string> lines;  // the paragraph as the re-wrap breaks it
  };
  const std::vector<Row> rows = {
      {65,
       {"IC> The template line that the mail reader writes into the",
        "IC> reply of an echo area carries the section token ~TAGFIDO",
        "IC> followed by the name of the section, a greeting line such as",
        "IC> @HELLO=HELLO.TXT puts a greeting in place of the directive",
        "IC> outside a quote, and ~FJoe is the first name of the", "IC> addressee."}},
      {72,
       {"IC> The template line that the mail reader writes into the reply of",
        "IC> an echo area carries the section token ~TAGFIDO followed by the name",
        "IC> of the section, a greeting line such as @HELLO=HELLO.TXT puts a",
        "IC> greeting in place of the directive outside a quote, and ~FJoe is the",
        "IC> first name of the addressee."}},
      {79,
       {"IC> The template line that the mail reader writes into the reply of an echo",
        "IC> area carries the section token ~TAGFIDO followed by the name of the",
        "IC> section, a greeting line such as @HELLO=HELLO.TXT puts a greeting in place",
        "IC> of the directive outside a quote, and ~FJoe is the first name of the", "IC> addressee."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("right margin " + std::to_string(row.margin));
    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "RightMargin=" + std::to_string(row.margin) + "\r\n", kSection);
    run_testing::writeFile(f.prog() + "HELLO.TXT", "Dear @F!\r\n");
    f.reply("~TAGnet ~TOJoe Bloggs~FJoe~LBloggs~SMail\r\nHi Joe,\r\n\r\n" + quote + "\r\nBye\r\n");
    EXPECT_EQ(f.run({"QV.MSG"}, "\r\r\r"), 0);
    std::string expected = "Hi Joe,\r\n\r\n";
    for (const std::string& line : row.lines) expected += line + "\r\n";
    expected += "\r\nBye\r\n";
    EXPECT_EQ(readFile(f.at("QV.MSG")), expected);
    EXPECT_FALSE(f.shown("Press Enter to accept")) << "the greeting chooser opened";
  }
}

// The removal of an Internet addressee's tokens knows no quote: when it
// leaves the rest of a continuation line empty, the line still ends after
// its prefix, and the next line stays a line of its own.
TEST(ReformRun, AContinuationLineEmptiedAfterItsPrefixStillEnds) {
  RunFixture f;
  f.ini(f.script("edit.sh", "exit 0"), "", kSection);
  run_testing::writeFile(f.at("QV.ADR"), address_testing::adrRecord("Nora Body", "nora@x.org", 1));
  f.reply(
      "~TAGnet ~TOnora@x.org~Fnora@x.org~L~SMail\r\n"
      "IC> A quoted paragraph that names the subject token of the\r\n"
      "IC> template,\r\n"
      "IC> ~S and more words after it here.\r\n"
      "\r\n"
      "Bye\r\n");
  EXPECT_EQ(f.run({"QV.MSG"}), 0);
  EXPECT_EQ(readFile(f.at("QV.MSG")),
            "IC> A quoted paragraph that names the subject token of the template,\r\n"
            "IC> \r\n"
            "\r\n"
            "Bye\r\n");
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
    platform::test::FaultyOps inj(failAt);
    f.fileOps = inj.ops();
    f.ini(f.script("edit.sh", "exit 0"), "", kSection);
    f.reply(exported);
    const int code = f.run({"QV.MSG"}, "xx");
    EXPECT_TRUE(f.tempFiles().empty());
    EXPECT_FALSE(exists(f.at("PYXLET.ORG")));
    if (inj.calls() < failAt) {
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
