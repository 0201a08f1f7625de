/*
 * Checks, appends, removes, replaces and moves single lines of a tag file. Positions are 1-based
 * byte offsets, while readAt takes 0-based ones, hence the many "- 1" terms. A caller's entry may
 * be out of date, so the rewriting functions first have spanOfEntry confirm that its text still
 * stands at its position; then they stream the rest of the file into an AtomicWriter and commit
 * only when every write succeeded. Appending works in the file itself and cuts it back on failure.
 * Errors are errno values or kTagLineNotThere, with 0 for success.
 */
#include "pyxlet/tags/tag_manager_edit.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/page_buffer.hpp"
#include "platform/text.hpp"
#include "pyxlet/tags/tag_dup_scan.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"

namespace pyxlet {
namespace {

constexpr size_t kBlock = 65536;

bool lineEndByte(char c) { return c == '\r' || c == '\n'; }

// Streams bytes [first, last] (1-based) of the file into the rewrite.
bool copyRange(platform::File& in, platform::AtomicWriter& out, uint64_t first, uint64_t last,
               const std::function<void(uint64_t)>& copied = {}) {
  std::string block;
  // A range with last below first copies nothing and succeeds. Callers rely on this when the line
  // is the first or the last of the file.
  for (uint64_t p = first; p <= last;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, last - p + 1));
    block.resize(n);
    if (in.readAt(block.data(), n, p - 1) != static_cast<long>(n)) return false;
    if (!out.write(block)) return false;
    p += n;
    if (copied) copied(p - first);
  }
  return true;
}

// Where the line at an entry ends: the first byte after it and its line end.
struct LineSpan {
  uint64_t first = 1;      // the line's first byte
  uint64_t afterText = 1;  // first byte after its text
  uint64_t afterEnd = 1;   // first byte after its line end
};

// Finds the end of the line starting at position, taking CR LF, a lone LF or a lone CR as its end.
// For "abc\r\n" at position 1, afterText is 4 and afterEnd is 6.
std::optional<LineSpan> spanAt(platform::File& file, uint64_t size, uint64_t position) {
  if (position < 1 || position > size) return std::nullopt;
  LineSpan span{position, position, position};
  std::string block;
  uint64_t p = position;
  for (;;) {
    if (p > size) {
      // The file ended without a line end. Equal afterText and afterEnd are how the rewriting
      // functions recognise such a last line.
      span.afterText = span.afterEnd = size + 1;
      return span;
    }
    block.resize(static_cast<size_t>(std::min<uint64_t>(kBlock, size - p + 1)));
    if (file.readAt(block.data(), block.size(), p - 1) != static_cast<long>(block.size())) return std::nullopt;
    const auto it = std::find_if(block.begin(), block.end(), lineEndByte);
    if (it == block.end()) {
      p += block.size();
      // Bounds the search in a file with no line ends. The test runs only after a whole block
      // without one, so it is not an exact limit on the length.
      if (p - position > kMaxTagLineLength + 1) return std::nullopt;
      continue;
    }
    span.afterText = p + static_cast<uint64_t>(it - block.begin());
    span.afterEnd = span.afterText + 1;
    if (*it == '\r') {
      char next = 0;
      // afterText is the 1-based place of the CR, which makes it the 0-based offset of the byte
      // that follows.
      if (span.afterText < size && file.readAt(&next, 1, span.afterText) == 1 && next == '\n') ++span.afterEnd;
    }
    return span;
  }
}

// The line of the entry, when the file holds its text as a line at its position.
std::optional<LineSpan> spanOfEntry(platform::File& file, uint64_t size, const TagEntry& entry) {
  if (entry.position < 1 || entry.position > size) return std::nullopt;
  // The preset line end stands in for the missing byte before position 1, so the first line of the
  // file passes the test below.
  char before = '\n';
  if (entry.position > 1 && file.readAt(&before, 1, entry.position - 2) != 1) return std::nullopt;
  if (!lineEndByte(before)) return std::nullopt;
  const auto span = spanAt(file, size, entry.position);
  // Comparing lengths first rejects a line that merely begins with the entry's text, and avoids
  // reading it again.
  if (!span || span->afterText - span->first != entry.text.size()) return std::nullopt;
  std::string line(entry.text.size(), '\0');
  if (file.readAt(line.data(), line.size(), span->first - 1) != static_cast<long>(line.size())) return std::nullopt;
  if (line != entry.text) return std::nullopt;
  return span;
}

bool endsInLineEnd(platform::File& file, uint64_t size) {
  // An empty file counts as ended, so the first line added gets no line end in front of it.
  if (size == 0) return true;
  char last = 0;
  return file.readAt(&last, 1, size - 1) == 1 && lineEndByte(last);
}

// Keeps a failure from being returned as 0, which callers take for success.
int failure(int error) { return error ? error : EIO; }


struct Opened {
  platform::File file;
  uint64_t size = 0;
};

// Only a plain file is a tag file: a FIFO or device would block, a directory cannot be rewritten.
std::optional<Opened> openForRewrite(std::string_view tagFile, int& error) {
  if (!platform::isFile(tagFile)) {
    error = EINVAL;
    return std::nullopt;
  }
  auto file = platform::File::open(tagFile, platform::Access::Read);
  if (!file) {
    error = failure(file.error());
    return std::nullopt;
  }
  const auto size = file->size();
  if (!size) {
    error = failure(file->lastError());
    return std::nullopt;
  }
  return Opened{std::move(*file), *size};
}

// The duplicate check over the whole file in large blocks. 0 or errno.
int scanForDuplicate(std::string_view tagFile, const std::string& key, AddResult& result,
                     const std::function<void(int)>& progress) {
  auto file = platform::File::open(tagFile, platform::Access::Read);
  if (!file) return failure(file.error());
  // Read once from start to end: a cold file gets the larger read-ahead.
  (void)::posix_fadvise(file->fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // The added 1 keeps the divisor above zero for an empty file or an unknown size.
  const uint64_t step = file->size().value_or(0) / kBarCells + 1;
  // No cell count equals -1, so the first block is reported even when it fills no cell; after that
  // only changes are.
  int drawn = -1;
  DupLineScanner scanner(key, kMaxTagLineLength);
  // A page-aligned block small enough to stay in the cache between the copy
  // out of the kernel and the scan (both cost twice as much otherwise).
  constexpr size_t kScanBlock = 128 * 1024;
  const platform::PageBuffer buffer(kScanBlock);
  if (!buffer.data) return ENOMEM;
  uint64_t offset = 0;
  for (;;) {
    const long got = file->read(buffer.data, kScanBlock);
    if (got < 0) return failure(file->lastError());
    if (got == 0) break;
    if (scanner.feed(buffer.data, static_cast<size_t>(got))) {
      result = AddResult::Duplicate;
      return 0;
    }
    offset += static_cast<uint64_t>(got);
    const int cells = static_cast<int>(std::min<uint64_t>(offset / step, kBarCells));
    if (cells != drawn && progress) progress(drawn = cells);
  }
  if (scanner.finish()) result = AddResult::Duplicate;  // a last line without a line end
  return 0;
}

// A text of marks and blanks alone has an empty key, which every empty line
// shares: checked line by line.
int scanForEmptyKey(std::string_view tagFile, AddResult& result) {
  auto reader = platform::LineReader::open(tagFile, kMaxTagLineLength + 1);
  if (!reader) return failure(reader.error());
  while (auto line = reader->next()) {
    if (line->size() <= kMaxTagLineLength && dupKey(*line).empty()) {
      result = AddResult::Duplicate;
      return 0;
    }
  }
  // The loop ends the same way at the end of the file and on a read error, so the two are told
  // apart here.
  return reader->failed() ? EIO : 0;
}

}  // namespace

bool noRoomForCopy(int error) { return error == ENOSPC || error == EDQUOT; }

// Two texts with the same key count as duplicates: case, outer blanks and the characters in
// kDupKeyMarks make no difference.
std::string dupKey(std::string_view text) {
  std::string key = platform::upperAscii(platform::trim(text));
  std::erase_if(key, [](char c) { return kDupKeyMarks.find(c) != std::string_view::npos; });
  return key;
}

AddOutcome checkAndAdd(std::string_view tagFile, std::string_view text,
                       const std::function<void(int)>& progress, platform::FileOps ops) {
  AddOutcome outcome;
  const std::string key = dupKey(text);
  if (!platform::isFile(tagFile)) {
    outcome.error = EINVAL;
    return outcome;
  }
  // The scan finishes before the file is opened for writing, so a duplicate or a failed scan
  // leaves it untouched.
  if (const int e = key.empty() ? scanForEmptyKey(tagFile, outcome.result)
                                : scanForDuplicate(tagFile, key, outcome.result, progress)) {
    outcome.error = e;
    return outcome;
  }
  if (outcome.result == AddResult::Duplicate) return outcome;
  // Fills the bar in any case: the empty-key scan reports no progress, and a file with fewer bytes
  // than the bar has cells would leave it short.
  if (progress) progress(kBarCells);
  auto file = platform::File::open(tagFile, platform::Access::ReadWrite);
  if (!file) {
    outcome.error = failure(file.error());
    return outcome;
  }
  const auto size = file->size();
  if (!size) {
    outcome.error = failure(file->lastError());
    return outcome;
  }
  const std::string_view line = platform::trimRight(text);
  std::string bytes = endsInLineEnd(*file, *size) ? std::string() : std::string("\r\n");
  // The new line starts after any line end added first: in a file of 10 bytes it starts at 11, or
  // at 13 when the last line had no end.
  const uint64_t position = *size + bytes.size() + 1;
  bytes.append(line).append("\r\n");
  // The append is written whole or cut back, so no partial line stays.
  bool ok = file->seek(*size);
  for (size_t done = 0; ok && done < bytes.size();) {
    // A write may take only part of the bytes, so the loop goes on from done. A result of 0 sets
    // no errno and is reported as EIO.
    const long n = ops.write(file->fd(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      outcome.error = failure(n < 0 ? errno : EIO);
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  if (ok && ops.fsync(file->fd()) != 0) {
    outcome.error = failure(errno);
    ok = false;
  }
  if (!ok) {
    // The error was stored before this point because these calls can change errno themselves.
    if (::ftruncate(file->fd(), static_cast<off_t>(*size)) == 0) (void)::fsync(file->fd());
    return outcome;
  }
  outcome.result = AddResult::Added;
  outcome.entry = TagEntry{std::string(line), position,
                           static_cast<uint16_t>(std::min<size_t>(line.size(), UINT16_MAX))};
  return outcome;
}

namespace {

// The file without the entry's line: the bytes before it, then those after
// its line end (a last line without one takes the line end before it).
int rewriteWithout(std::string_view tagFile, const TagEntry& entry, std::string_view appended,
                   uint64_t* appendedPosition, RewriteReport& report, platform::FileOps ops) {
  int openError = 0;
  auto in = openForRewrite(tagFile, openError);
  if (!in) return openError;
  const auto span = spanOfEntry(in->file, in->size, entry);
  if (!span) return kTagLineNotThere;
  uint64_t keepUntil = span->first - 1;  // last byte kept before the line
  // With "ab\r\ncd" and the entry "cd" at 5, keepUntil drops from 4 to 2 and the result is "ab".
  // Only a CR LF pair is taken; a lone LF stays.
  if (span->afterEnd == span->afterText && keepUntil >= 2) {
    char pair[2] = {};
    if (in->file.readAt(pair, 2, keepUntil - 2) == 2 && pair[0] == '\r' && pair[1] == '\n') keepUntil -= 2;
  }
  // Filled in before anything is written, so the caller can still tell how much room the copy
  // needed when the rewrite fails. The removed span counts in positions of the old file.
  report.removed = RemovedSpan{keepUntil + 1, span->afterEnd - 1 - keepUntil};
  const uint64_t kept = keepUntil + (in->size >= span->afterEnd ? in->size - span->afterEnd + 1 : 0);
  std::string bytes;
  if (!appended.empty()) {
    if (kept > 0) {
      char last = 0;
      // The byte that will stand just before the appended line: the file's last one, or the last
      // one kept when the removed line was at the end.
      const uint64_t lastPos = in->size >= span->afterEnd ? in->size : keepUntil;
      if (in->file.readAt(&last, 1, lastPos - 1) != 1) return failure(in->file.lastError());
      if (!lineEndByte(last)) bytes = "\r\n";
    }
    if (appendedPosition) *appendedPosition = kept + bytes.size() + 1;
    bytes.append(appended).append("\r\n");
  }
  report.copyBytes = kept + bytes.size();
  platform::AtomicWriter out(in->file.path(), ops);
  // If either copy or the write fails, commit is not called.
  const bool ok = copyRange(in->file, out, 1, keepUntil) && copyRange(in->file, out, span->afterEnd, in->size) &&
                  out.write(bytes);
  if (ok && out.commit()) return 0;
  return failure(out.error() ? out.error() : in->file.lastError());
}

}  // namespace

int removeTagLine(std::string_view tagFile, const TagEntry& entry, platform::FileOps ops, RewriteReport* report) {
  RewriteReport own;
  return rewriteWithout(tagFile, entry, {}, nullptr, report ? *report : own, std::move(ops));
}

int replaceTagLine(std::string_view tagFile, TagEntry& entry, std::string_view text, platform::FileOps ops,
                   RewriteReport* report) {
  const std::string_view line = platform::trimRight(text);
  // An empty text must stop here, since rewriteWithout takes an empty appended text as a plain
  // removal.
  if (line.empty()) return EINVAL;
  uint64_t position = 0;
  RewriteReport own;
  // The replaced line goes to the end of the file, not back to its old place, so lines after the
  // old one move up. The entry gets its new text and position only on success.
  const int error = rewriteWithout(tagFile, entry, line, &position, report ? *report : own, std::move(ops));
  if (error) return error;
  entry = TagEntry{std::string(line), position,
                   static_cast<uint16_t>(std::min<size_t>(line.size(), UINT16_MAX))};
  return 0;
}

int moveTagLineToTop(std::string_view tagFile, const TagEntry& entry,
                     const std::function<void(int)>& progress, platform::FileOps ops, RewriteReport* report) {
  int openError = 0;
  auto in = openForRewrite(tagFile, openError);
  if (!in) return openError;
  const auto span = spanOfEntry(in->file, in->size, entry);
  if (!span) return kTagLineNotThere;
  const std::string& line = entry.text;
  // Progress is measured against the whole file but reported only for the bytes before the line,
  // so the bar can stop short of full.
  const uint64_t step = in->size / kBarCells + 1;
  int drawn = -1;
  auto copied = [&](uint64_t done) {
    const int cells = static_cast<int>(std::min<uint64_t>(done / step, kBarCells));
    if (cells != drawn && progress) progress(drawn = cells);
  };
  uint64_t before = span->first - 1;
  // A last line without a line end leaves the one before it as the file's end.
  if (span->afterEnd == span->afterText && before >= 2) {
    char pair[2] = {};
    if (in->file.readAt(pair, 2, before - 2) == 2 && pair[0] == '\r' && pair[1] == '\n') before -= 2;
  }
  // In "a\r\nb\r\nc", moving "c" lowers before from 6 to 4 and gives "c\r\na\r\nb". When lines
  // follow the moved one, the part before it already ends in a line end, as spanOfEntry checked,
  // so no two lines run together.
  const std::string first = line + "\r\n";
  const uint64_t tail = in->size >= span->afterEnd ? in->size - span->afterEnd + 1 : 0;
  if (report) {
    report->removed = RemovedSpan{before + 1, span->afterEnd - 1 - before};
    report->copyBytes = first.size() + before + tail;
  }
  platform::AtomicWriter out(in->file.path(), ops);
  const bool ok = out.write(first) && copyRange(in->file, out, 1, before, copied) &&
                  copyRange(in->file, out, span->afterEnd, in->size);
  if (ok && out.commit()) return 0;
  return failure(out.error() ? out.error() : in->file.lastError());
}

// Also false when the file cannot be opened or measured, so false does not prove that the line has
// changed.
bool tagLineIsAt(std::string_view tagFile, const TagEntry& entry) {
  if (!platform::isFile(tagFile)) return false;
  auto file = platform::File::open(tagFile, platform::Access::Read);
  if (!file) return false;
  const auto size = file->size();
  return size && spanOfEntry(*file, *size, entry).has_value();
}

// Uses only the entry's position: its text is not compared, nor is the position checked to be the
// start of a line. The result is the whole text without its line end.
std::optional<std::string> readTagLineAt(std::string_view tagFile, const TagEntry& entry) {
  if (!platform::isFile(tagFile)) return std::nullopt;
  auto file = platform::File::open(tagFile, platform::Access::Read);
  if (!file) return std::nullopt;
  const auto size = file->size();
  if (!size) return std::nullopt;
  const auto span = spanAt(*file, *size, entry.position);
  if (!span) return std::nullopt;
  std::string line(static_cast<size_t>(span->afterText - span->first), '\0');
  if (file->readAt(line.data(), line.size(), span->first - 1) != static_cast<long>(line.size())) return std::nullopt;
  return line;
}

}  // namespace pyxlet
