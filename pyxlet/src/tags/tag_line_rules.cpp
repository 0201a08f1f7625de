/*
 * Checks that a tag line splits into message lines of allowed length, and gives the line editor
 * that check and a column display. A "/N" in either case ends one message line and starts the
 * next, so lineSegmentsFit() and messageColumn() both count afresh after each mark.
 */
#include "pyxlet/tags/tag_line_rules.hpp"

#include <algorithm>

#include "platform/text.hpp"

namespace pyxlet {
namespace {

constexpr size_t kLongestSegment = 75;  // characters of one message line after its ".!. " mark
constexpr int kColumnRow = 5, kColumnCol = 38;
constexpr size_t kColumnCells = 5;  // covers what a longer number left behind

}  // namespace

bool lineSegmentsFit(std::string_view text) {
  size_t start = 0;
  for (;;) {
    size_t mark = start;
    while (mark + 1 < text.size() && !(text[mark] == '/' && platform::upperAscii(text[mark + 1]) == 'N'))
      ++mark;
    if (mark + 1 >= text.size()) return text.size() - start <= kLongestSegment;
    if (mark - start > kLongestSegment) return false;
    start = mark + 2;
  }
}

std::string lineTooLongMessage(int rightMargin) {
  return "This line is longer than 79 characters.|Please insert /N to split this line.|"
         "Your right margin is at column" +
         std::string(rightMargin >= 0 ? " " : "") + std::to_string(rightMargin);
}

// The cursor is 1-based, and a mark counts once both its characters lie before the cursor. In
// "AB/NC", cursor 5 gives "N/L" and cursor 6 gives 3 + (1 + 1) = 5.
std::string messageColumn(std::string_view text, int cursor) {
  const size_t upTo = std::min(static_cast<size_t>(std::max(cursor - 1, 0)), text.size());
  size_t segment = 0;  // where the current message line starts
  bool marked = false;
  for (size_t i = 0; i + 1 < upTo; ++i) {
    if (text[i] == '/' && platform::upperAscii(text[i + 1]) == 'N') {
      segment = i + 2;
      marked = true;
      ++i;
    }
  }
  if (marked && segment == upTo) return "N/L";
  return std::to_string(3 + (static_cast<int>(upTo - segment) + 1));
}

void applyLineRules(textui::LineEditRun& run, int rightMargin) {
  run.checkOnEnter = [rightMargin](std::string_view text) -> std::optional<std::string> {
    // Refusal needs both conditions: with a margin of 60, a line of 70 characters passes, since
    // one segment may hold 75.
    if (static_cast<long>(text.size()) > rightMargin - 4L && !lineSegmentsFit(text))
      return lineTooLongMessage(rightMargin);
    return std::nullopt;
  };
  run.columnText = [](std::string_view text, int cursor) {
    return platform::fitted("[" + messageColumn(text, cursor) + "]", kColumnCells);
  };
  run.columnRow = kColumnRow;
  run.columnCol = kColumnCol;
}

}  // namespace pyxlet
