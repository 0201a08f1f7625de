// Arbitrary bytes as a tag file for the readers that work by position: the
// first page, the page from a position, the way back to the previous and to
// the last page, the search, the line at a random position and the random
// page.
// Shape: byte 0 bit 7 stretches the file beyond the longest tag line (70 000
// bytes, so the length limits are reached), bits 0-6 pick the search text;
// bytes 1-2 and 3-4 are two positions (taken modulo the size + 2), byte 5
// seeds the random page; the rest is the file.
// Checked for every input: the first page is the first ten lines that the
// line rule gives (lines end at CR LF, LF or a lone CR; empty lines and
// lines longer than a tag line are no tag lines); every entry any reader
// gives is one whole line of the file at its position (its text, starting
// after a line end, ending at one), which the check before a change finds
// there; the page back starts after a CR LF, or at the rest start.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"

namespace {

using pyxlet::TagEntry;

void check(bool ok) {
  if (!ok) std::abort();
}

bool lineEnd(char c) { return c == '\r' || c == '\n'; }

struct Line {
  uint64_t position;  // 1-based
  std::string_view text;
};

// The line at `at` (0-based) and its 1-based position, `at` moved on to the
// next: the lines are walked, never stored (a stretched input has tens of
// thousands).
PYXFUZZ_MODEL bool nextLine(std::string_view file, size_t& at, Line& line) {
  line.position = at + 1;
  return pyxfuzz::nextTextLine(file, at, line.text);
}

PYXFUZZ_MODEL size_t lineCount(std::string_view file) {
  size_t count = 0;
  Line line;
  for (size_t at = 0; nextLine(file, at, line);) ++count;
  return count;
}

bool tagLine(std::string_view text) { return !text.empty() && text.size() <= pyxlet::kMaxTagLineLength; }

// A whole line of the file at its position; the first of each reader's
// entries also as the check before a change finds it (each check opens the
// file: one a reader keeps an input cheap).
PYXFUZZ_MODEL void checkWholeLine(std::string_view file, const std::string& name, const TagEntry& e,
                                  bool checkAsBeforeAChange) {
  check(e.position >= 1 && e.position - 1 + e.text.size() <= file.size());
  check(e.length == e.text.size());
  check(file.substr(e.position - 1, e.text.size()) == e.text);
  check(e.position == 1 || lineEnd(file[e.position - 2]));
  const uint64_t after = e.position - 1 + e.text.size();
  check(after == file.size() || lineEnd(file[after]));
  if (checkAsBeforeAChange) check(pyxlet::tagLineIsAt(name, e));
}

PYXFUZZ_MODEL void checkBack(std::string_view file, const std::optional<pyxlet::PageBack>& back, uint64_t restStart) {
  check(back.has_value());
  if (back->belowRest) {
    check(back->start == restStart);
    return;
  }
  check(back->start >= 3 && back->start >= restStart && back->start - 1 <= file.size());
  check(file.substr(back->start - 3, 2) == "\r\n");
}

constexpr std::string_view kSearches[] = {"A", "TAG", "\r", "", "@F", "  ", "X\xDB", "LINE"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const pyxfuzz::InScratchDir here;
  pyxfuzz::Cleanup cleanup;
  std::string file(reinterpret_cast<const char*>(data + 6), size - 6);
  if (data[0] & 0x80) file = pyxfuzz::stretch(file, 70000);
  const std::string& name = cleanup.add("FUZZ.TAG");
  pyxfuzz::putFile(name, file);
  const uint64_t span = file.size() + 2;
  const uint64_t q = (data[1] | (data[2] << 8)) % span;
  const uint64_t p = 1 + (data[3] | (data[4] << 8)) % span;

  // The first page against the rule.
  const size_t lineTotal = lineCount(file);
  std::vector<Line> tagLines;  // the first ten
  Line line;
  for (size_t at = 0; tagLines.size() < 10 && nextLine(file, at, line);)
    if (tagLine(line.text)) tagLines.push_back(line);
  auto first = pyxlet::readFirstPage(name);
  check(first.has_value());
  check(first->emptyFile == file.empty());
  const size_t taken = std::min<size_t>(tagLines.size(), 10);
  if (taken == 0) {
    check(first->entries.size() == 1 && first->entries[0].position == 0);
  } else {
    check(first->entries.size() == taken);
    for (size_t i = 0; i < taken; ++i) {
      check(first->entries[i].position == tagLines[i].position && first->entries[i].text == tagLines[i].text);
      checkWholeLine(file, name, first->entries[i], i == 0);
    }
  }
  uint64_t restStart = 1;
  if (first->more) {
    check(taken == 10);
    restStart = first->restPosition;
    check(restStart > tagLines[9].position + tagLines[9].text.size() && restStart - 1 < file.size());
  }

  // Pages from a line start and from any position.
  uint64_t lineStart = 1;  // the start of line q modulo the line count
  if (lineTotal > 0)
    for (size_t at = 0, k = 0; nextLine(file, at, line) && k <= q % lineTotal; ++k) lineStart = line.position;
  for (const uint64_t from : {lineStart, q}) {
    auto page = pyxlet::loadTagPage(name, from);
    if (from < 1 || file.size() <= from) {
      check(!page.has_value());
      continue;
    }
    check(page.has_value() && page->start == from && page->next > from && page->next <= file.size() + 1);
    check(!page->entries.empty() && page->entries.size() <= 10);
    for (size_t i = 0; i < page->entries.size(); ++i) {
      const TagEntry& e = page->entries[i];
      if (e.position == 0) {
        check(page->entries.size() == 1);
      } else if (i > 0 || from == 1 || lineEnd(file[from - 2])) {
        checkWholeLine(file, name, e, i == page->entries.size() - 1);
      }
    }
    checkBack(file, pyxlet::previousPageStart(name, from, restStart), restStart);
  }
  checkBack(file, pyxlet::lastPageStart(name, restStart), restStart);

  // The search from a line start.
  const std::string_view search = kSearches[(data[0] & 0x7F) % std::size(kSearches)];
  if (!search.empty()) {
    auto found = pyxlet::findTagLines(name, search, 1, {});
    check(found.has_value() && found->entries.size() <= 10);
    for (size_t i = 0; i < found->entries.size(); ++i) checkWholeLine(file, name, found->entries[i], i == 0);
  }

  // The line at a random position and the random page.
  if (!file.empty()) {
    if (auto at = pyxlet::tagLineAtPosition(name, p); at && !at->text.empty()) checkWholeLine(file, name, *at, true);
    platform::Random random(1 + data[5]);
    auto page = pyxlet::randomPage(name, random, false);
    check(page.has_value() && page->size() <= 10);
    for (size_t i = 0; i < page->size(); ++i) {
      checkWholeLine(file, name, (*page)[i], i == 0);
      for (size_t j = 0; j < i; ++j) check((*page)[j].text != (*page)[i].text);
    }
  }
  return 0;
}
