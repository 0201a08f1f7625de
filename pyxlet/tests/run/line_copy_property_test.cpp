// The copy stage's loop, which sends runs of lines that the reply line writer
// cannot change to the output in one piece, against the plain loop that sends
// every line through the writer, on generated replies: template lines, tokens
// in own and quoted text, forwarded blocks with their rule lines, greeting
// directives, high bytes, CR LF, LF and lone CR mixed, very long lines, lines
// across the read blocks' edges and a last line without an end; in the
// reformat stage also empty lines after empty ones and the quote rule lines
// that it cuts at the margin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_scan.hpp"
#include "platform/clock.hpp"
#include "platform/scan_kernel.hpp"
#include "platform/lines.hpp"
#include "pyxlet/run/line_copy.hpp"

namespace pyxlet {
namespace {

std::string generatedLine(platform::Random& r) {
  static const char* const kinds[] = {
      "",
      " JB> Quoted line: since the update every packet goes to BAD.",
      "Own text of the reply, about the tosser and its packets today.",
      "~TAGNET ~TOJoe Bloggs~FJoe~LBloggs~SRe: The tosser",
      " JB> ~TAGX quoted token",
      "Hello , Joe",
      "* Forwarded by Ann",
      "==============================",
      "=============================x",
      "@HELLO=HELLO.TEXT",
      "Mail joe@example.org for it",
      "~TOjoe@example.org",
      "Caf\x82 \xc9\xcd\xbb",
      "a * star and an = sign",
      "    ",
      "--------------------------------------------------QUOTE------",
      "-----QUOTE-",
  };
  if (r.below(40) == 0) return std::string(3000 + r.below(300), static_cast<char>('a' + r.below(3)));
  return kinds[r.below(std::size(kinds))];
}

std::string generatedReply(platform::Random& r) {
  std::string reply;
  const char* ends[] = {"\r\n", "\n", "\r"};
  const uint32_t mixed = r.below(2);  // one line end for the reply, or each its own
  const char* end = ends[r.below(3)];
  for (uint32_t n = r.below(120); n > 0; --n) {
    reply += generatedLine(r);
    reply += mixed ? ends[r.below(3)] : end;
  }
  if (r.below(3) == 0) reply += generatedLine(r) + "x";  // a last line without an end
  return reply;
}

// A file holding text, read from its start.
struct TextFile {
  FILE* file = std::tmpfile();
  explicit TextFile(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    ::lseek(fileno(file), 0, SEEK_SET);
  }
  ~TextFile() { std::fclose(file); }
  int fd() const { return fileno(file); }
};

struct Output {
  std::string bytes;
  std::vector<std::string> kept;  // the written lines, as the copy stage keeps them
  std::vector<std::string> messages;
};

struct Target : CopyTarget {
  ReplyLineWriter& writer;
  ReplyWriterContext& context;
  Output& out;
  size_t runs = 0;  // lines that came in one piece
  Target(ReplyLineWriter& w, ReplyWriterContext& c, Output& o) : writer(w), context(c), out(o) {}
  void line(std::string& line, std::string_view end) override {
    if (!writer.processInPlace(line, context)) return;
    out.bytes += line;
    out.bytes += end;
    out.kept.push_back(line);
  }
  void unchanged(std::string_view lines) override {
    out.bytes += lines;
    platform::forEachLine(lines, [&](std::string_view line) {
      out.kept.emplace_back(line);
      ++runs;
    });
  }
  bool ok() const override { return true; }
};

TEST(LineCopyProperty, WholeRunsWriteWhatTheWriterWritesLineByLine) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    platform::Random random(2026);
    MacroValues macroValues;
    platform::FakeClock clock({2026, 1, 5, 1}, 0);
    DateRun dates;
    ExpandContext macros{macroValues, clock, dates};
    size_t inRuns = 0;
    for (int run = 0; run < 1500; ++run) {
      const std::string reply = generatedReply(random);
      TemplateValues values{"Joe Bloggs", "Joe", "Bloggs", "Re: The tosser", std::nullopt};
      if (random.below(4) == 0) values.internetAddress = "joe@example.org";
      const bool reformat = random.below(4) == 0;
      const bool highAllowed = random.below(2) == 0;
      const size_t block = random.below(3) == 0 ? platform::LineReader::kBlockSize : 1 + random.below(200);

      Output plain, fast;
      ReplyLineWriter plainWriter, fastWriter;
      ReplyWriterContext plainContext{values, reformat, 60, highAllowed, "?", "/nowhere/", macros, {}, {}, nullptr};
      ReplyWriterContext fastContext = plainContext;
      plainContext.message = [&](std::string_view t) { plain.messages.emplace_back(t); };
      fastContext.message = [&](std::string_view t) { fast.messages.emplace_back(t); };
      {
        TextFile file(reply);
        platform::LineReader reader(file.fd(), platform::LineReader::kUnlimited, block);
        Target target(plainWriter, plainContext, plain);
        std::string line;
        while (reader.next(line)) target.line(line, platform::lineEndText(reader.lastEnd()));
      }
      Target target(fastWriter, fastContext, fast);
      {
        TextFile file(reply);
        platform::LineReader reader(file.fd(), platform::LineReader::kUnlimited, block);
        copyLines(reader, fastWriter, fastContext, target, true);
        ASSERT_EQ(reader.offset(), reply.size()) << "run " << run;
      }
      inRuns += target.runs;
      ASSERT_EQ(fast.bytes, plain.bytes) << "run " << run << ", block " << block;
      ASSERT_EQ(fast.kept, plain.kept) << "run " << run;
      ASSERT_EQ(fast.messages, plain.messages) << "run " << run;
      ASSERT_TRUE(fastWriter.state() == plainWriter.state()) << "run " << run;
    }
    // The generated replies must exercise the runs, not only the line path.
    EXPECT_GT(inRuns, 10000u);
  }
}

// The reader's view of whole lines and the skip over them give the same
// lines, ends and offsets as reading line by line.
TEST(LineReaderRuns, SkippingWholeLinesKeepsTheLinesAndEnds) {
  for (platform::ScanKernel kernel : platform::scanKernelsHere()) {
    const platform::ScopedScanKernel use(kernel);
    SCOPED_TRACE(platform::scanKernelName(kernel));
    platform::Random random(7);
    for (int run = 0; run < 800; ++run) {
      const std::string text = generatedReply(random);
      const size_t block = 1 + random.below(100);
      TextFile a(text), b(text);
      platform::LineReader plain(a.fd(), platform::LineReader::kUnlimited, block);
      platform::LineReader mixed(b.fd(), platform::LineReader::kUnlimited, block);
      std::vector<std::pair<std::string, platform::LineEnd>> expected;
      std::vector<std::pair<std::string, std::optional<platform::LineEnd>>> got;  // no end: inside a skipped run
      std::string line;
      while (plain.next(line)) expected.emplace_back(line, plain.lastEnd());
      for (;;) {
        const std::string_view lines = mixed.bufferedLines();
        if (!lines.empty() && random.below(2) == 0) {
          size_t split = 0;
          platform::forEachLine(lines, [&](std::string_view l) {
            got.emplace_back(std::string(l), std::nullopt);
            ++split;
          });
          ASSERT_EQ(platform::countLineEnds(lines), split) << "run " << run;
          mixed.skip(lines.size());
          got.back().second = mixed.lastEnd();  // the end of the last skipped line
          continue;
        }
        if (!mixed.next(line)) break;
        got.emplace_back(line, mixed.lastEnd());
      }
      ASSERT_EQ(got.size(), expected.size()) << "run " << run;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].first, expected[i].first) << "run " << run << ", line " << i;
        if (got[i].second) {
          ASSERT_EQ(*got[i].second, expected[i].second) << "run " << run << ", line " << i;
        }
      }
      ASSERT_EQ(mixed.offset(), text.size()) << "run " << run;
      ASSERT_EQ(mixed.firstEnd(), plain.firstEnd()) << "run " << run;
    }
  }
}

}  // namespace
}  // namespace pyxlet
