/*
 * Searches the frames a headless backend has kept for one that passes a test. The searches for
 * text wrap one of the two text checks in such a test and hand it to the general search, and the
 * yes-or-no forms just ask whether that search found a frame.
 */
#include "textui/frame_search.hpp"

#include <algorithm>
#include <string>

#include "textui/cp437.hpp"

namespace textui {

namespace {

// The number of cells a UTF-8 text takes, one glyph each.
int cellsOf(std::string_view text) {
  int cells = 0;
  // utf8CharAt moves pos past the character it reads, so the loop counts characters, not bytes: a
  // two-byte letter and a three-byte line glyph make 2 cells, not 5.
  for (size_t pos = 0; pos < text.size(); ++cells)
    if (!utf8CharAt(text, pos)) return static_cast<int>(text.size());  // not UTF-8: never matches a row
  return cells;
}

}  // namespace

bool shows(const Frame& frame, std::string_view text) {
  // Each row is searched by itself, so text that runs on into the next row is not found; an empty
  // text matches a frame that has at least one row.
  return std::any_of(frame.text.begin(), frame.text.end(),
                     [text](const std::string& row) { return row.find(text) != std::string::npos; });
}

bool showsAt(const Frame& frame, int row, int col, std::string_view text) {
  return frame.textAt(row, col, cellsOf(text)) == text;
}

const Frame* firstFrameWhere(const HeadlessBackend& term, const std::function<bool(const Frame&)>& test) {
  const auto& frames = term.frames();
  const auto it = std::find_if(frames.begin(), frames.end(), test);
  return it == frames.end() ? nullptr : &*it;
}

const Frame* lastFrameWhere(const HeadlessBackend& term, const std::function<bool(const Frame&)>& test) {
  const auto& frames = term.frames();
  const auto it = std::find_if(frames.rbegin(), frames.rend(), test);
  // Points at the kept frame itself, not a copy, so it must not be used after that frame is gone.
  return it == frames.rend() ? nullptr : &*it;
}

bool anyFrameWhere(const HeadlessBackend& term, const std::function<bool(const Frame&)>& test) {
  return firstFrameWhere(term, test) != nullptr;
}

const Frame* firstFrameShowing(const HeadlessBackend& term, std::string_view text) {
  return firstFrameWhere(term, [text](const Frame& f) { return shows(f, text); });
}

const Frame* firstFrameShowing(const HeadlessBackend& term, int row, int col, std::string_view text) {
  return firstFrameWhere(term, [=](const Frame& f) { return showsAt(f, row, col, text); });
}

bool everShowed(const HeadlessBackend& term, std::string_view text) { return firstFrameShowing(term, text) != nullptr; }

bool everShowed(const HeadlessBackend& term, int row, int col, std::string_view text) {
  return firstFrameShowing(term, row, col, text) != nullptr;
}

}  // namespace textui
