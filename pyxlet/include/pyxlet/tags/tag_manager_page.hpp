#pragma once
// The page model of the tag line manager over a tag file of any size: pages
// of ten tag lines read from a byte position, the way back to the previous
// page and to the last one by counting line ends backwards, the position
// bar, and the search that goes on from where it stopped. Every read is a
// positioned read of the lines it takes; nothing holds the whole file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/tags/tag_file.hpp"

namespace pyxlet {

inline constexpr size_t kManagerPageSize = 10;
inline constexpr int kBarCells = 50;
inline constexpr std::string_view kNoMoreTagLines = "BEEP - No (more) Tag Lines found...";

// A page read from the file: its entries (or the one "no tag line" entry),
// the position it began at and the position of the line after its last one.
struct TagPage {
  std::vector<TagEntry> entries;
  uint64_t start = 0;
  uint64_t next = 1;
};

// The entry a page shows when it has no tag line.
TagEntry messageEntry(std::string_view text);

// Up to ten tag lines from the 1-based position q on (empty lines and lines
// too long for a tag line skipped, but counted in the positions). Nothing
// when the file is not longer than q or cannot be read.
std::optional<TagPage> loadTagPage(std::string_view fileName, uint64_t q);

// Where a page starts that ends eleven CR LF pairs back from a position:
// the pairs are looked for going down one byte at a time from `from`
// (a pair at from-1, from counts first when from is the file's end).
struct PageBack {
  uint64_t start = 1;
  bool belowRest = false;  // the rest start was passed first: start is the rest start
};
// Going back from the page start (previous ten).
std::optional<PageBack> previousPageStart(std::string_view fileName, uint64_t pageStart,
                                          uint64_t restStart);
// Going back from the end of the file (last ten).
std::optional<PageBack> lastPageStart(std::string_view fileName, uint64_t restStart);

// Cells of the position bar for a page that ends at pageEnd (1-based, its
// last byte): the share of the rest of the file up to there.
int positionBarCells(uint64_t fileLength, uint64_t restStart, uint64_t pageEnd);

// The 50 cells of a bar: `cells` of done followed by full blocks.
std::string barCells(int cells, char done);

// The search: from position `from` on, the lines whose upper case holds
// `upperText`, up to ten. progress(cells) is told whenever position \ step
// cells changes. At the end of the file the position returns to 1.
struct FindResult {
  std::vector<TagEntry> entries;
  uint64_t position = 1;   // where the next search with the same text goes on
  bool reachedEnd = false;
};
std::optional<FindResult> findTagLines(std::string_view fileName, std::string_view upperText,
                                       uint64_t from, const std::function<void(int)>& progress);

}  // namespace pyxlet
