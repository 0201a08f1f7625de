#include "pyxlet/tags/tag_manager_page.hpp"

#include <string.h>

#include <algorithm>
#include <memory>

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"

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
    std::string line;
    if (!next(line, position)) return std::nullopt;
    return line;
  }
  // The same into line, whose memory is reused; false at the end or on a failed read.
  bool next(std::string& line, uint64_t& position) {
    position = base_ + reader_.offset();
    return reader_.next(line) && !reader_.failed();
  }
  uint64_t offset() const { return base_ + reader_.offset(); }  // 1-based, the next line
  // The whole lines the read block holds from offset() on, and passing over
  // some of them (see platform::LineReader).
  std::string_view bufferedLines() { return reader_.bufferedLines(); }
  void skip(size_t bytes) { reader_.skip(bytes); }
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

bool takenLine(std::string_view line) { return !line.empty() && line.size() <= kMaxTagLineLength; }

TagEntry entryOf(std::string text, uint64_t position) {
  const auto length = static_cast<uint16_t>(text.size());
  return TagEntry{std::move(text), position, length};
}

// Counts CR LF pairs going down from the pair (from, from + 1); the page
// starts two bytes after the eleventh. Reads the file backwards in windows
// that overlap by one byte, so a pair split between two reads is seen; the
// CRs of a window are found with memrchr, not byte by byte.
std::optional<PageBack> backElevenPairs(std::string_view fileName, uint64_t from, uint64_t restStart) {
  if (!platform::isFile(fileName)) return std::nullopt;
  auto file = platform::File::open(fileName, platform::Access::Read);
  if (!file) return std::nullopt;
  const uint64_t size = file->size().value_or(0);
  constexpr uint64_t kWindow = 65536;
  // A pair's CR stands at x with from >= x >= restStart - 2, x >= 1, and its
  // LF inside the file.
  const uint64_t lowest = restStart > 3 ? restStart - 2 : 1;
  if (size < 2) return PageBack{restStart, true};
  uint64_t top = std::min(from, size - 1);
  std::string window;
  int found = 0;
  while (top >= lowest) {
    const uint64_t low = top >= lowest + kWindow ? top - kWindow + 1 : lowest;
    window.resize(static_cast<size_t>(top - low + 2));  // the CR candidates and the byte after the last
    if (file->readAt(window.data(), window.size(), low - 1) != static_cast<long>(window.size()))
      return std::nullopt;
    size_t end = window.size() - 1;
    while (const void* cr = end > 0 ? memrchr(window.data(), '\r', end) : nullptr) {
      const auto i = static_cast<size_t>(static_cast<const char*>(cr) - window.data());
      if (window[i + 1] == '\n' && ++found == 11) return PageBack{low + i + 2, false};
      end = i;
    }
    if (low == lowest) break;
    top = low - 1;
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

namespace {

// Where the line that starts at `start` of `lines` ends, and where the next
// one starts (lines end at CR LF, LF or a lone CR; `lines` ends with a whole
// line end).
std::pair<size_t, size_t> lineEndAt(std::string_view lines, size_t start) {
  const size_t end = lines.find_first_of("\r\n", start);
  const bool crLf = lines[end] == '\r' && end + 1 < lines.size() && lines[end + 1] == '\n';
  return {end, end + (crLf ? 2 : 1)};
}

}  // namespace

std::optional<FindResult> findTagLines(std::string_view fileName, std::string_view upperText,
                                       uint64_t from, const std::function<void(int)>& progress) {
  const auto size = platform::fileSize(fileName);
  if (!size) return std::nullopt;
  const uint64_t step = *size / kBarCells + 1;
  auto lines = PositionedLines::open(fileName, std::max<uint64_t>(from, 1));
  if (!lines) return std::nullopt;
  FindResult result;
  int drawn = -1;
  auto report = [&] {
    const int cells = static_cast<int>(std::min<uint64_t>(lines->offset() / step, kBarCells));
    if (cells != drawn && progress) progress(drawn = cells);
  };
  // The whole lines of each read block are searched at once in an upper-case
  // copy, and only the lines holding a hit are looked at; a line the block
  // does not hold whole (a long one, the last one) is read by itself.
  std::string line, upper;
  while (result.entries.size() < kManagerPageSize) {
    const uint64_t blockStart = lines->offset();
    const std::string_view block = lines->bufferedLines();
    if (block.empty()) {
      uint64_t position = 0;
      if (!lines->next(line, position)) {
        if (lines->failed()) return std::nullopt;
        result.reachedEnd = true;
        break;
      }
      report();
      if (!takenLine(line)) continue;
      platform::upperAsciiInto(line, upper);
      if (upper.find(upperText) != std::string::npos) result.entries.push_back(entryOf(line, position));
      continue;
    }
    platform::upperAsciiInto(block, upper);
    size_t next = 0;  // the start of a line not yet searched
    while (result.entries.size() < kManagerPageSize) {
      const size_t hit = upper.find(upperText, next);
      if (hit == std::string::npos) {
        next = block.size();
        break;
      }
      // The hit's line starts after the last line end before it.
      const size_t before = hit == next ? std::string::npos : upper.find_last_of("\r\n", hit - 1);
      const size_t start = before == std::string::npos || before < next ? next : before + 1;
      const auto [end, after] = lineEndAt(block, start);
      if (end >= hit + upperText.size()) {  // not a hit across a line end
        const std::string_view text = block.substr(start, end - start);
        if (takenLine(text)) result.entries.push_back(entryOf(std::string(text), blockStart + start));
      }
      next = after;
    }
    lines->skip(next);
    report();
  }
  result.position = result.reachedEnd ? 1 : lines->offset();
  if (result.reachedEnd && progress) progress(kBarCells);
  return result;
}

}  // namespace pyxlet
