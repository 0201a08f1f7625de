#include "pyxlet/tags/tag_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/high_ascii.hpp"

namespace pyxlet {
namespace {

constexpr size_t kPageSize = 10;
constexpr int kRandomTries = 101;

// Bytes of an open file by 1-based position, read in windows so that a scan
// in either direction costs one read per window.
class FileBytes {
 public:
  static constexpr uint64_t kWindow = 65536;
  FileBytes(platform::File& file, uint64_t size) : file_(file), size_(size) {}
  uint64_t size() const { return size_; }
  // The byte at position (1 .. size); false when it cannot be read.
  bool at(uint64_t position, char& byte) {
    if (position < 1 || position > size_) return false;
    if (position < start_ || position >= start_ + buffer_.size()) {
      // Centre the window, as scans go both ways from a random position.
      start_ = position > kWindow / 2 ? position - kWindow / 2 : 1;
      buffer_.resize(static_cast<size_t>(std::min(kWindow, size_ - start_ + 1)));  // no more than the file
      const long n = file_.readAt(buffer_.data(), buffer_.size(), start_ - 1);
      if (n <= 0) {
        buffer_.clear();
        return false;
      }
      buffer_.resize(static_cast<size_t>(n));
      if (position >= start_ + buffer_.size()) return false;
    }
    byte = buffer_[position - start_];
    return true;
  }
  // The last CR or LF in [lowest, highest] (1-based), 0 when there is none;
  // nothing when a byte cannot be read. Searches each window at once.
  std::optional<uint64_t> lastLineEnd(uint64_t lowest, uint64_t highest) {
    for (uint64_t x = std::min(highest, size_); x >= lowest && x >= 1;) {
      char c = 0;
      if (!at(x, c)) return std::nullopt;
      const uint64_t floor = std::max(lowest, start_);
      const char* from = buffer_.data() + (floor - start_);
      const size_t n = static_cast<size_t>(x - floor + 1);
      const auto* cr = static_cast<const char*>(::memrchr(from, '\r', n));
      const auto* lf = static_cast<const char*>(::memrchr(from, '\n', n));
      const char* found = !cr ? lf : !lf ? cr : std::max(cr, lf);
      if (found) return floor + static_cast<uint64_t>(found - from);
      if (floor == lowest || floor == 1) break;
      x = floor - 1;
    }
    return 0;
  }
  // The first CR or LF in [lowest, highest], 0 when there is none.
  std::optional<uint64_t> firstLineEnd(uint64_t lowest, uint64_t highest) {
    for (uint64_t x = std::max<uint64_t>(lowest, 1); x <= std::min(highest, size_);) {
      char c = 0;
      if (!at(x, c)) return std::nullopt;
      const uint64_t top = std::min(highest, start_ + buffer_.size() - 1);
      const char* from = buffer_.data() + (x - start_);
      const size_t n = static_cast<size_t>(top - x + 1);
      const auto* cr = static_cast<const char*>(std::memchr(from, '\r', n));
      const auto* lf = static_cast<const char*>(std::memchr(from, '\n', n));
      const char* found = !cr ? lf : !lf ? cr : std::min(cr, lf);
      if (found) return x + static_cast<uint64_t>(found - from);
      x = top + 1;
    }
    return 0;
  }
  std::optional<std::string> range(uint64_t first, uint64_t last) {
    if (last < first) return std::string();
    std::string text(static_cast<size_t>(last - first + 1), '\0');
    if (file_.readAt(text.data(), text.size(), first - 1) != static_cast<long>(text.size())) return std::nullopt;
    return text;
  }

 private:
  platform::File& file_;
  uint64_t size_;
  std::string buffer_;
  uint64_t start_ = 0;
};

// The line that holds position p (1 .. size - 2), as the random page finds
// it: the start going down from p to the byte after a line end (so a
// position on a line end takes the next line), the end going up to the next
// line end or the end of the file. Nothing when the line is longer than a
// tag line can be or cannot be read.
std::optional<TagEntry> lineAround(FileBytes& bytes, uint64_t p) {
  // The start: after the last line end at most a tag line's length + 2 below p.
  const uint64_t reach = kMaxTagLineLength + 2;
  const uint64_t lowest = p > reach ? p - reach : 1;
  const auto before = bytes.lastLineEnd(lowest, p);
  if (!before) return std::nullopt;
  uint64_t start = 1;
  char c = 0;
  if (*before == 0) {
    if (lowest > 1) return std::nullopt;  // no line end within reach: too long
  } else if (bytes.at(*before, c) && c == '\r') {
    char next = 0;
    start = *before + (bytes.at(*before + 1, next) && next == '\n' ? 2 : 1);
  } else {
    start = *before + 1;
  }
  // The end: before the first line end from p + 1 (or the start) on.
  const uint64_t highest = start + kMaxTagLineLength;
  const auto after = bytes.firstLineEnd(std::max(p + 1, start), highest);
  if (!after) return std::nullopt;
  uint64_t end = bytes.size();
  if (*after != 0) {
    end = *after - 1;
  } else if (highest < bytes.size()) {
    return std::nullopt;  // no line end within reach: too long
  }
  if (end + 1 - start > kMaxTagLineLength) return std::nullopt;
  auto text = bytes.range(start, end);
  if (!text) return std::nullopt;
  TagEntry entry;
  entry.position = start;
  entry.length = static_cast<uint16_t>(text->size());
  entry.text = std::move(*text);
  return entry;
}

// The first line of the file.
std::optional<TagEntry> firstLine(FileBytes& bytes) {
  const auto lineEnd = bytes.firstLineEnd(1, kMaxTagLineLength + 1);
  if (!lineEnd) return std::nullopt;
  if (*lineEnd == 0 && bytes.size() > kMaxTagLineLength) return std::nullopt;
  const uint64_t end = *lineEnd == 0 ? bytes.size() : *lineEnd - 1;
  auto text = bytes.range(1, end);
  if (!text) return std::nullopt;
  return TagEntry{std::move(*text), 1, static_cast<uint16_t>(end)};
}

std::optional<TagEntry> pick(FileBytes& bytes, uint64_t p) {
  return p + 1 >= bytes.size() ? firstLine(bytes) : lineAround(bytes, p);
}

}  // namespace

std::string resolveTagFile(std::string_view tagFileSetting, std::string_view programDirectory) {
  std::string name(platform::isBlank(tagFileSetting, platform::kSpaceOrTab) ? kDefaultTagFile : tagFileSetting);
  if (name.find('.') == std::string::npos) name += ".TAG";
  if (name.find_first_of("/\\") == std::string::npos) name = std::string(programDirectory) + name;
  return name;
}

std::optional<FirstPage> readFirstPage(std::string_view fileName) {
  auto reader = platform::LineReader::open(fileName, kMaxTagLineLength + 1);
  if (!reader) return std::nullopt;
  FirstPage page;
  const uint64_t size = platform::fileSize(fileName).value_or(0);
  page.emptyFile = size == 0;
  while (page.entries.size() < kPageSize) {
    const uint64_t offset = reader->offset();
    auto line = reader->next();
    if (!line) break;
    if (line->empty() || line->size() > kMaxTagLineLength) continue;
    const auto length = static_cast<uint16_t>(line->size());
    page.entries.push_back({std::move(*line), offset + 1, length});
  }
  if (page.entries.size() == kPageSize && reader->offset() < size) {
    page.more = true;
    page.restPosition = reader->offset() + 1;
  }
  if (page.entries.empty())
    page.entries.push_back({std::string(kNoTagLineFound), 0, static_cast<uint16_t>(kNoTagLineFound.size())});
  return page;
}

double uniformUnit(platform::Random& random) {
  const uint64_t high = random.next() >> 5;  // 27 bits
  const uint64_t low = random.next() >> 6;   // 26 bits
  return static_cast<double>((high << 26) | low) / 9007199254740992.0;  // 2^53
}

std::optional<std::vector<TagEntry>> randomPage(std::string_view fileName, platform::Random& random,
                                                bool autoTag) {
  auto file = platform::File::open(fileName, platform::Access::Read);
  if (!file) return std::nullopt;
  const auto size = file->size();
  if (!size) return std::nullopt;
  FileBytes bytes(*file, *size);
  const double s = static_cast<double>(*size);
  std::vector<TagEntry> page;
  for (int tries = 0; page.size() < kPageSize && tries < kRandomTries; ++tries) {
    // Round to the nearest, ties to even (the default rounding mode).
    const auto p = static_cast<uint64_t>(std::nearbyint(s * uniformUnit(random) + 1));
    auto entry = pick(bytes, p);
    if (!entry || entry->text.empty()) continue;
    bool duplicate = false;
    for (const TagEntry& e : page) duplicate = duplicate || e.text == entry->text;
    if (duplicate) continue;
    page.push_back(std::move(*entry));
    if (autoTag) break;
  }
  return page;
}

std::optional<TagEntry> tagLineAtPosition(std::string_view fileName, uint64_t p) {
  auto file = platform::File::open(fileName, platform::Access::Read);
  if (!file) return std::nullopt;
  const auto size = file->size();
  if (!size || *size == 0) return std::nullopt;
  FileBytes bytes(*file, *size);
  return pick(bytes, p);
}

std::string automaticTagLineText(std::string_view tagLine, ExpandContext& context) {
  std::string text = ".!. " + std::string(tagLine) + std::string(context.lineEnd);
  expandMacros(text, context);
  return text + std::string(context.lineEnd);
}

std::string chosenTagLineText(std::string_view tagLine, ExpandContext& context, bool highAsciiAllowed,
                              std::string_view highBit) {
  std::string text = ".!. " + std::string(tagLine);
  expandMacros(text, context);
  applyHighAscii(text, highAsciiAllowed, highBit);
  return text + std::string(context.lineEnd);
}

int appendToMessage(std::string_view messageFile, std::string_view bytes) {
  auto file = platform::File::open(messageFile, platform::Access::Append);
  if (!file) return file.error();
  if (!file->write(bytes)) return file->lastError() ? file->lastError() : EIO;
  if (!file->close()) return file->lastError() ? file->lastError() : EIO;
  return 0;
}

}  // namespace pyxlet
