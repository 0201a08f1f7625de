// The reformat stage's output, which sends the whole lines that the reply
// line writer passes as they are in blocks, against the re-wrap's pieces sent
// one by one through the writer, on generated replies in whole runs: template
// lines, tokens and "@" in own and quoted text, "*" and "=" lines, quote rule
// lines that the writer cuts at the margin, runs of empty lines, shark teeth
// that the re-wrap writes as continuation lines in two pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/reform/reform_stage.hpp"
#include "pyxlet/text/reply_writer.hpp"
#include "run_test_support.hpp"

namespace pyxlet {
namespace {

using run_testing::readFile;
using run_testing::RunFixture;

constexpr const char* kSection = "[NET]\r\nAskBefore=NO\r\nReformat=YES\r\nHighAscii=YES\r\n";

std::string generatedLine(platform::Random& r) {
  static const char* const kinds[] = {
      "",
      "",
      "JB> Quoted text of the paragraph, about the tosser",
      "JB> and its",
      "JB> packets ~FJoe and ~TAGNET stay quoted, today",
      "AS>> a nested quote with @HELLO=NONE.TXT inside",
      "AS>> and more",
      "Own text of the reply ~FJoe written by hand with an address joe@example.org",
      "Hello , Joe",
      "* Forwarded by Ann",
      "==============================",
      "a * star and an = sign",
      "--------------------------------------------------QUOTE---------------------",
      "Quite short",
      "    ",
  };
  return kinds[r.below(std::size(kinds))];
}

// The old way: every piece through the writer, each line ended as it ends.
struct PiecewiseOutput : reform::LineWriter {
  ReplyLineWriter writer;
  ReplyWriterContext& context;
  std::string bytes;
  bool lineOpen = false;
  explicit PiecewiseOutput(ReplyWriterContext& c) : context(c) {}
  void write(std::string_view text, bool lineEnd) override {
    std::string piece(text);
    const bool written = writer.processInPlace(piece, context, lineEnd);
    if (written) bytes += piece;
    if (!lineEnd) {
      lineOpen = lineOpen || written;
      return;
    }
    if (!written && !lineOpen) return;
    lineOpen = false;
    bytes += "\r\n";
  }
  void restart() override {
    bytes.clear();
    lineOpen = false;
  }
};

TEST(ReformOutputProperty, BlocksWriteWhatThePiecesWriteThroughTheWriter) {
  platform::Random random(2027);
  size_t joined = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> lines = {"\x01MSGID: 1:2/3 abc", "~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SMail"};
    for (uint32_t n = 20 + random.below(200); n > 0; --n) lines.push_back(generatedLine(random));
    std::string reply;
    for (const std::string& l : lines) reply += l + "\r\n";

    MacroValues macroValues;
    platform::FakeClock clock({2026, 1, 5, 1}, 0);
    DateRun dates;
    ExpandContext macros{macroValues, clock, dates};
    TemplateValues values{"Joe Bloggs", "Joe", "Bloggs", "Mail", std::nullopt};
    ReplyWriterContext context{values, true, 72, true, "", "/nowhere/", macros, {}, {}, nullptr};
    PiecewiseOutput expected(context);
    const reform::MessageInfo info{"Joe Bloggs", "Joe", "Bloggs", "Mail", "NET", 72};
    reform::reformMessage(lines, info, "/nowhere/", {}, {}, expected);

    RunFixture f;
    f.ini(f.script("edit.sh", "exit 0"), "", kSection);
    f.reply(reply);
    ASSERT_EQ(f.run({"QV.MSG"}), 0) << "round " << round;
    const std::string got = readFile(f.at("QV.MSG"));
    ASSERT_EQ(got, expected.bytes) << "round " << round;
    if (got.find("packets ~FJoe") != std::string::npos) ++joined;
  }
  // The quoted tokens must have come through re-wrapped paragraphs.
  EXPECT_GT(joined, 10u);
}

}  // namespace
}  // namespace pyxlet
