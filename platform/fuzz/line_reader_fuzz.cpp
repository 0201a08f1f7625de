// Feeds the bytes through a memory file into LineReader and checks:
// - with no limit, the lines and their endings put back together are the input;
// - the same lines and endings come out whatever the read block size;
// - with a small maxLength no line is longer, and each is the start of the full line;
// - no line holds a CR or LF, and offset() ends at the input size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    check(l->find_first_of("\r\n") == std::string::npos);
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
  // The first byte picks the limit and a small block size; the rest is the file.
  size_t maxLength = data[0] % 17;
  size_t block = 1 + (data[0] >> 4) % 8;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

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
