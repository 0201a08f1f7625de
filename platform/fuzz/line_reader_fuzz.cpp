// Feeds the bytes through a memory file into LineReader and checks:
// - with no limit, the lines and their endings put back together are the input;
// - the same lines and endings come out whatever the read block size;
// - with a small maxLength no line is longer, and each is the start of the full line;
// - no line holds a CR or LF, and offset() ends at the input size.
// The first byte shapes the rest. Below 0xF0 it picks the limit (byte % 17)
// and a small block size (1 + bits 4-6). From 0xF0 on, 65 528 + bits 0-3
// filler bytes go in front, so the line ends fall around the end of the
// first default-sized block, and the second byte picks the limit (bits 0-1:
// 0, 76, 65 535 or 65 544) and the block size (bit 2: 4093 or 65 537).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/lines.hpp"

namespace {

using platform::LineEnd;
using platform::LineReader;

struct Line {
  std::string text;
  LineEnd end;
};

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<Line> readAll(int fd, size_t maxLength, size_t blockSize, uint64_t& offset) {
  check(::lseek(fd, 0, SEEK_SET) == 0);
  LineReader r(fd, maxLength, blockSize);
  std::vector<Line> out;
  while (auto l = r.next()) {
    // memchr: a 64 KiB line costs a byte-by-byte search with traced compares otherwise.
    check(!std::memchr(l->data(), '\r', l->size()) && !std::memchr(l->data(), '\n', l->size()));
    check(l->size() <= maxLength);
    out.push_back({std::move(*l), r.lastEnd()});
  }
  check(!r.failed());
  check(!r.next());
  LineEnd first = LineEnd::None;
  for (const auto& l : out)
    if (l.end != LineEnd::None) {
      first = l.end;
      break;
    }
  check(r.firstEnd() == first);
  offset = r.offset();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned shape = data[0];
  size_t maxLength = shape % 17;
  size_t block = 1 + (shape >> 4) % 8;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (shape >= 0xF0 && !input.empty()) {
    constexpr size_t kLimits[4] = {0, 76, 65535, 65544};
    const unsigned sizes = static_cast<unsigned char>(input[0]);
    input.erase(0, 1);
    input.insert(0, 65528 + (shape & 15), 'x');
    maxLength = kLimits[sizes & 3];
    block = sizes & 4 ? 65537 : 4093;
  }

  int fd = ::memfd_create("line_reader_fuzz", MFD_CLOEXEC);
  check(fd >= 0);
  check(::write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()));

  uint64_t offset = 0;
  auto full = readAll(fd, LineReader::kUnlimited, LineReader::kBlockSize, offset);
  check(offset == input.size());
  std::string rebuilt;
  for (size_t i = 0; i < full.size(); ++i) {
    rebuilt += full[i].text;
    rebuilt += platform::lineEndText(full[i].end);
    check(full[i].end != LineEnd::None || i + 1 == full.size());
  }
  check(rebuilt == input);

  auto small = readAll(fd, LineReader::kUnlimited, block, offset);
  check(offset == input.size());
  check(small.size() == full.size());
  for (size_t i = 0; i < full.size(); ++i)
    check(small[i].text == full[i].text && small[i].end == full[i].end);

  auto cut = readAll(fd, maxLength, block, offset);
  check(offset == input.size());
  check(cut.size() == full.size());
  for (size_t i = 0; i < full.size(); ++i)
    check(cut[i].end == full[i].end && cut[i].text == full[i].text.substr(0, maxLength));

  ::close(fd);
  return 0;
}
