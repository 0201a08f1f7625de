// reply-bench: the reply line writer over a large reply.
//
//   reply-bench generate FILE [--mb N]   N MB (default 50) of reply lines, CR LF, fixed seed
//   reply-bench write IN OUT             every line through DateChange (LONGDATES=YES) and
//                                        the line writer (HIGHASCII=NO) into OUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "pyxlet/dates.hpp"
#include "pyxlet/reply_writer.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: reply-bench generate FILE [--mb N] | write IN OUT\n");
  return 2;
}

// generate picks one of these for each line, and a text may come up any number of times. They mix
// dates in three notations, quoted lines, an empty line, bytes above 127 and plain text, so one
// run takes the writer through different kinds of input.
constexpr const char* kLines[] = {
    "On 21 Jan 96 14:30, Ann Smith wrote to Joe:",
    " AS> I think the new tosser is faster than the old one, but it still",
    " AS> loses a message now and then when the disk is full.",
    "",
    "That is the one thing I would look at first. Caf\x82 au lait helps too.",
    "The meeting is on 5 May 2026 at the club, or 21/Jan/2026 if it rains.",
    " \xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb",
    " \xba  box text \xba",
    "Plain text that needs nothing at all, which is most of a reply anyway.",
};

int generate(const char* path, long mb) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  // The fixed seed makes the same size give the same bytes, so the results of two runs can be
  // compared.
  platform::Random random(19960121);
  // The LL factors keep the product in long long even where long has 32 bits. The default 50 gives
  // 52428800 bytes.
  const long long target = mb * 1024LL * 1024LL;
  long long written = 0;
  // The size is tested before a line is added, so the file ends with a whole line and may pass the
  // target by part of one.
  while (written < target) {
    std::string line = kLines[random.below(sizeof kLines / sizeof kLines[0])];
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return 1;
    written += static_cast<long long>(line.size());
  }
  // fclose writes out what stdio still buffers, so a full disk may show up only here.
  return std::fclose(out) == 0 ? 0 : 1;
}

int write(const char* in, const char* outName) {
  auto reader = platform::LineReader::open(in);
  std::FILE* out = std::fopen(outName, "wb");
  if (!reader || !out) return 1;
  pyxlet::TemplateValues values;
  values.addressee = "Ann Smith";
  values.firstName = "Ann";
  values.lastName = "Smith";
  values.subject = "Tossers";
  pyxlet::MacroValues macroValues;
  // A fixed date instead of the system clock keeps the output from depending on the day of the
  // run.
  platform::FakeClock clock({2026, 12, 24, 4}, 0);
  pyxlet::DateRun dates;
  pyxlet::ExpandContext macros{macroValues, clock, dates, true};
  pyxlet::ReplyWriterContext context{values, false, 72, false, "", "/nonexistent/", macros, {}, {}, nullptr};
  pyxlet::ReplyLineWriter writer;
  while (auto line = reader->next()) {
    // DateChange must come first: process takes the line by move, and its text can't be relied on
    // afterwards.
    pyxlet::DateChange(*line, dates, true);
    // process may give back nothing for a line, and then nothing is written, not even a line end.
    if (auto outLine = writer.process(std::move(*line), context)) {
      *outLine += "\r\n";
      if (std::fwrite(outLine->data(), 1, outLine->size(), out) != outLine->size()) return 1;
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  if (mode == "generate") {
    long mb = 50;
    if (argc == 5 && std::strcmp(argv[3], "--mb") == 0) mb = std::atol(argv[4]);
    // atol gives 0 for text that is no number, so "--mb abc" ends here too.
    if (mb <= 0) return usage();
    return generate(argv[2], mb);
  }
  if (mode == "write" && argc == 4) return write(argv[2], argv[3]);
  return usage();
}
