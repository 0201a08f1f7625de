// The copy stage: a reply through its loop (runs of lines that the reply line
// writer cannot change go out in one piece) and the same reply line by line
// through a second writer.
// Shape: byte 0 picks options (bit 0 REFORMAT=YES, bit 1 HIGHASCII=NO, bit 2
// an Internet addressee, bits 3-4 the read block: 1, 7, 64 or 65536 bytes,
// bit 5 the greeting chooser declines); byte 1 is the first byte of
// HIGHBIT=; the rest is the reply. The program directory holds HELLO.TXT, so
// "@HELLO=HELLO.TXT" reaches the greeting chooser.
// Checked for every input:
// - the loop writes the same bytes, shows the same messages, asks the chooser
//   the same times and leaves the writer in the same state as line by line;
// - the reader is left at the end of the reply;
// - the chooser is asked at most once per line that holds "@HELLO=" (any
//   case) once transliterated (HIGHBIT= may be "@");
// - a line left out held a token's "~" or a "@" once transliterated, or
//   (REFORMAT=YES) was empty.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/byte_scan.hpp"
#include "platform/clock.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/high_ascii.hpp"
#include "pyxlet/run/line_copy.hpp"
#include "pyxlet/text/reply_writer.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Output {
  std::string bytes;
  std::vector<std::string> messages;
  int greetings = 0;
};

// Writes what the writer keeps; lines come one by one or as whole runs.
struct Target : pyxlet::CopyTarget {
  pyxlet::ReplyLineWriter& writer;
  pyxlet::ReplyWriterContext& context;
  Output& out;
  bool reformat;
  Target(pyxlet::ReplyLineWriter& w, pyxlet::ReplyWriterContext& c, Output& o, bool r)
      : writer(w), context(c), out(o), reformat(r) {}
  void line(std::string& line, std::string_view end) override {
    std::string transliterated = line;
    pyxlet::applyHighAscii(transliterated, context.highAsciiAllowed, context.highBit);
    if (!writer.processInPlace(line, context)) {
      check(transliterated.find_first_of("~@") != std::string::npos || (reformat && line.empty()));
      return;
    }
    out.bytes += line;
    out.bytes += end;
  }
  void unchanged(std::string_view lines) override { out.bytes += lines; }
  bool ok() const override { return true; }
};

// The reply opened for one reader (which leaves the descriptor to its owner).
struct OpenReply {
  int fd;
  explicit OpenReply(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd < 0) std::abort();
  }
  ~OpenReply() { ::close(fd); }
  OpenReply(const OpenReply&) = delete;
  OpenReply& operator=(const OpenReply&) = delete;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned options = data[0];
  const std::string highBit(1, static_cast<char>(data[1]));
  const std::string_view reply(reinterpret_cast<const char*>(data) + 2, size - 2);
  static const size_t kBlocks[] = {1, 7, 64, platform::LineReader::kBlockSize};
  const size_t block = kBlocks[(options >> 3) & 3];

  static const bool greetingFile = [] {
    pyxfuzz::putFile(pyxfuzz::scratchPath("HELLO.TXT"), "Dear @F!/nHow are you?\r\n");
    return true;
  }();
  (void)greetingFile;
  pyxfuzz::Cleanup cleanup;
  const std::string& file = cleanup.add(pyxfuzz::scratchPath("QV.MSG"));
  pyxfuzz::putFile(file, reply);

  pyxlet::MacroValues macroValues;
  macroValues.firstName = "Joe";
  platform::FakeClock clock({2026, 1, 5, 1}, 0);
  pyxlet::DateRun dates;
  pyxlet::ExpandContext macros{macroValues, clock, dates};
  pyxlet::TemplateValues values{"Joe Bloggs", "Joe", "Bloggs", "Re: The tosser", std::nullopt};
  if (options & 4) values.internetAddress = "joe@example.org";
  const bool reformat = options & 1;
  const std::string programDir = pyxfuzz::scratchDir() + "/";
  auto contextFor = [&](Output& out) {
    pyxlet::ReplyWriterContext c{values, reformat, 60, (options & 2) == 0, highBit, programDir, macros, {}, {},
                                 nullptr};
    c.message = [&out](std::string_view text) { out.messages.emplace_back(text); };
    c.chooseGreeting = [&out, options](const std::string&, std::string& text) {
      ++out.greetings;
      if (options & 32) text.clear();
    };
    return c;
  };

  Output plain, fast;
  pyxlet::ReplyLineWriter plainWriter, fastWriter;
  pyxlet::ReplyWriterContext plainContext = contextFor(plain), fastContext = contextFor(fast);
  {
    const OpenReply in(file);
    platform::LineReader reader(in.fd, platform::LineReader::kUnlimited, block);
    Target target(plainWriter, plainContext, plain, reformat);
    std::string line;
    while (reader.next(line)) target.line(line, platform::lineEndText(reader.lastEnd()));
  }
  {
    const OpenReply in(file);
    platform::LineReader reader(in.fd, platform::LineReader::kUnlimited, block);
    Target target(fastWriter, fastContext, fast, reformat);
    pyxlet::copyLines(reader, fastWriter, fastContext, target, true);
    check(reader.offset() == reply.size());
  }
  check(fast.bytes == plain.bytes);
  check(fast.messages == plain.messages);
  check(fast.greetings == plain.greetings);
  check(fastWriter.state() == plainWriter.state());

  int directives = 0;
  platform::forEachLine(reply, [&](std::string_view line) {
    std::string transliterated(line);
    pyxlet::applyHighAscii(transliterated, (options & 2) == 0, highBit);
    if (platform::upperAscii(transliterated).find("@HELLO=") != std::string::npos) ++directives;
  });
  check(plain.greetings <= directives);
  return 0;
}
