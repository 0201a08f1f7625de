#include "pyxlet/tags/tag_manager_page.hpp"

#include <algorithm>
#include <memory>

#include "platform/ascii.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"

namespace pyxlet {
namespace {

// A reader of the file's lines from a 1-based position, each line with its
// position; lines longer than a tag line come back cut, flagged by size.
class PositionedLines {
 public:
  static std::optional<PositionedLines> open(std::string_view fileName, uint64_t from) {
    // A FIFO or device named as the tag file would block the read for ever.
    if (!platform::isFile(fileName)) return std::nullopt;
    auto file = platform::File::open(fileName, platform::Access::Read);
    if (!file || !file->seek(from - 1)) return std::nullopt;
    return PositionedLines(std::move(*file), from);
  }
  // The next line and its 1-based position; nothing at the end or on a failed read.
  std::optional<std::string> next(uint64_t& position) {
    position = base_ + reader_.offset();
    auto line = reader_.next();
    if (!line || reader_.failed()) return std::nullopt;
    return line;
  }
  uint64_t offset() const { return base_ + reader_.offset(); }  // 1-based, the next line
  bool failed() const { return reader_.failed(); }

 private:
  PositionedLines(platform::File file, uint64_t from)
      : file_(std::make_unique<platform::File>(std::move(file))),
        reader_(file_->fd(), kMaxTagLineLength + 1),
        base_(from) {}
  std::unique_ptr<platform::File> file_;  // stays put while the reader holds its descriptor
  platform::LineReader reader_;
  uint64_t base_;
};

bool takenLine(const std::string& line) { return !line.empty() && line.size() <= kMaxTagLineLength; }

TagEntry entryOf(std::string text, uint64_t position) {
  const auto length = static_cast<uint16_t>(text.size());
  return TagEntry{std::move(text), position, length};
}

// Counts CR LF pairs going down from the pair (from, from + 1); the page
// starts two bytes after the eleventh. Reads the file backwards in windows.
std::optional<PageBack> backElevenPairs(std::string_view fileName, uint64_t from, uint64_t restStart) {
  if (!platform::isFile(fileName)) return std::nullopt;
  auto file = platform::File::open(fileName, platform::Access::Read);
  if (!file) return std::nullopt;
  const uint64_t size = file->size().value_or(0);
  constexpr uint64_t kWindow = 65536;
  std::string window;
  uint64_t windowStart = 0;  // 1-based position of window[0]
  auto byteAt = [&](uint64_t p, char& c) -> bool {
    if (p < 1 || p > size) return false;
    if (window.empty() || p < windowStart || p >= windowStart + window.size()) {
      const uint64_t last = std::min(size, p + 1);
      windowStart = last > kWindow ? last - kWindow + 1 : 1;
      window.resize(static_cast<size_t>(last - windowStart + 1));
      if (file->readAt(window.data(), window.size(), windowStart - 1) != static_cast<long>(window.size())) {
        window.clear();
        return false;
      }
    }
    c = window[static_cast<size_t>(p - windowStart)];
    return true;
  };
  int found = 0;
  for (uint64_t x = from; x >= 1 && x + 2 >= restStart; --x) {
    char a = 0, b = 0;
    if (!byteAt(x, a)) {
      if (x > size) continue;
      return std::nullopt;
    }
    if (a != '\r' || !byteAt(x + 1, b) || b != '\n') continue;
    if (++found == 11) return PageBack{std::max<uint64_t>(x + 2, 1), false};
  }
  return PageBack{restStart, true};
}

}  // namespace

TagEntry messageEntry(std::string_view text) { return entryOf(std::string(text), 0); }

std::optional<TagPage> loadTagPage(std::string_view fileName, uint64_t q) {
  const auto size = platform::fileSize(fileName);
  if (!size || q < 1 || *size <= q) return std::nullopt;
  auto lines = PositionedLines::open(fileName, q);
  if (!lines) return std::nullopt;
  TagPage page;
  page.start = q;
  page.next = q;
  uint64_t position = 0;
  while (page.entries.size() < kManagerPageSize) {
    auto line = lines->next(position);
    if (!line) break;
    page.next = lines->offset();
    if (takenLine(*line)) page.entries.push_back(entryOf(std::move(*line), position));
  }
  if (lines->failed()) return std::nullopt;
  if (page.entries.empty()) page.entries.push_back(messageEntry(kNoTagLineFound));
  return page;
}

std::optional<PageBack> previousPageStart(std::string_view fileName, uint64_t pageStart,
                                          uint64_t restStart) {
  if (pageStart < 2) return PageBack{restStart, true};
  return backElevenPairs(fileName, pageStart - 1, restStart);
}

std::optional<PageBack> lastPageStart(std::string_view fileName, uint64_t restStart) {
  const auto size = platform::fileSize(fileName);
  if (!size) return std::nullopt;
  if (*size < 2) return PageBack{restStart, true};
  return backElevenPairs(fileName, *size - 1, restStart);
}

int positionBarCells(uint64_t fileLength, uint64_t restStart, uint64_t pageEnd) {
  if (pageEnd >= fileLength) return kBarCells;
  const uint64_t rest = fileLength > restStart ? fileLength - restStart : 0;
  const uint64_t done = pageEnd > restStart ? pageEnd - restStart : 0;
  const uint64_t cells = done / (rest / kBarCells + 1);
  return static_cast<int>(std::min<uint64_t>(cells, kBarCells));
}

std::string barCells(int cells, char done) {
  cells = std::clamp(cells, 0, kBarCells);
  return std::string(static_cast<size_t>(cells), done) +
         std::string(static_cast<size_t>(kBarCells - cells), '\xDB');
}

std::optional<FindResult> findTagLines(std::string_view fileName, std::string_view upperText,
                                       uint64_t from, const std::function<void(int)>& progress) {
  const auto size = platform::fileSize(fileName);
  if (!size) return std::nullopt;
  const uint64_t step = *size / kBarCells + 1;
  auto lines = PositionedLines::open(fileName, std::max<uint64_t>(from, 1));
  if (!lines) return std::nullopt;
  FindResult result;
  int drawn = -1;
  uint64_t position = 0;
  while (result.entries.size() < kManagerPageSize) {
    auto line = lines->next(position);
    if (!line) {
      if (lines->failed()) return std::nullopt;
      result.reachedEnd = true;
      break;
    }
    const int cells = static_cast<int>(std::min<uint64_t>(lines->offset() / step, kBarCells));
    if (cells != drawn && progress) progress(drawn = cells);
    if (takenLine(*line) && platform::upperAscii(*line).find(upperText) != std::string::npos)
      result.entries.push_back(entryOf(std::move(*line), position));
  }
  result.position = result.reachedEnd ? 1 : lines->offset();
  if (result.reachedEnd && progress) progress(kBarCells);
  return result;
}

}  // namespace pyxlet
