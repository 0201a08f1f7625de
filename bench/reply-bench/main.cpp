// reply-bench: the reply line writer over a large reply.
//
//   reply-bench generate FILE [--mb N]   N MB (default 50) of reply lines, CR LF, fixed seed
//   reply-bench write IN OUT             every line through changeDates (LONGDATES=YES) and
//                                        the line writer (HIGHASCII=NO) into OUT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "pyxlet/text/dates.hpp"
#include "pyxlet/text/reply_writer.hpp"
#include "pyxlet/run/trace.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: reply-bench generate FILE [--mb N] | write IN OUT\n");
  return 2;
}

// Lines are picked by index from a fixed seed, so adding, removing or reordering entries changes
// the generated file. The mix covers dates in several forms, quotes, an empty line, bytes above
// 0x7F and plain text.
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
  platform::Random random(19960121);
  // The LL factors keep the product 64 bits wide even where long has 32: 4096 MB gives 4294967296.
  const long long target = mb * 1024LL * 1024LL;
  long long written = 0;
  // The size is tested between whole lines, so the file may pass the target by part of its last
  // line. The empty entry still adds two bytes.
  while (written < target) {
    std::string line = kLines[random.below(sizeof kLines / sizeof kLines[0])];
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return 1;
    written += static_cast<long long>(line.size());
  }
  // Buffered bytes may reach the disk only at fclose, so its result counts as a write result.
  return std::fclose(out) == 0 ? 0 : 1;
}

// Blocks of output written with write(2), each write checked.
class Output {
 public:
  // Text is appended before the size is tested, so the buffer can pass kBlock; the extra 4096
  // bytes spare a reallocation for ordinary lines.
  explicit Output(int fd) : fd_(fd) { buffer_.reserve(kBlock + 4096); }
  void put(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kBlock) flush();
  }
  bool flush() {
    // write(2) may take only part of the block: if it takes 100000 of 262144 bytes, the next call
    // starts at 100000 with 162144 left.
    for (size_t at = 0; at < buffer_.size();) {
      const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
      if (n < 0 && errno == EINTR) continue;
      // Zero counts as failure too, or the loop would never advance. Nothing sets ok_ back to
      // true.
      if (n <= 0) return ok_ = false;
      at += static_cast<size_t>(n);
    }
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kBlock = 1 << 18;
  int fd_;
  std::string buffer_;
  bool ok_ = true;
};

int write(const char* in, const char* outName) {
  auto reader = platform::LineReader::open(in);
  const int fd = ::open(outName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (!reader || fd < 0) return 1;
  pyxlet::TemplateValues values;
  values.addressee = "Ann Smith";
  values.firstName = "Ann";
  values.lastName = "Smith";
  values.subject = "Tossers";
  pyxlet::MacroValues macroValues;
  platform::FakeClock clock({2026, 12, 24, 4}, 0);
  pyxlet::DateRun dates;
  pyxlet::ExpandContext macros{macroValues, clock, dates, true};
  // The writer records itself in the run's trace, as the copy stage has it.
  pyxlet::Trace trace;
  pyxlet::ReplyWriterContext context{values, false, 72, false, "", "/nonexistent/", macros, {}, {}, &trace};
  pyxlet::ReplyLineWriter writer;
  Output out(fd);
  std::string line;
  while (reader->next(line) && out.ok()) {
    // Dates change in place first, so the line writer works on the changed text.
    pyxlet::changeDates(line, dates, true);
    // On false, the line is left out together with its line end.
    if (!writer.processInPlace(line, context)) continue;
    out.put(line);
    out.put(platform::lineEndText(reader->lastEnd()));
  }
  // next() also ends the loop on a read error, which failed() tells from the end of input. The
  // flush writes the last, partly filled block.
  const bool ok = !reader->failed() && out.flush();
  // close comes first in the test so that it runs even when ok is false.
  return ::close(fd) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  if (mode == "generate") {
    long mb = 50;
    if (argc == 5 && std::strcmp(argv[3], "--mb") == 0) mb = std::atol(argv[4]);
    // atol returns 0 for text that is no number, so that ends here as well.
    if (mb <= 0) return usage();
    return generate(argv[2], mb);
  }
  if (mode == "write" && argc == 4) return write(argv[2], argv[3]);
  return usage();
}
