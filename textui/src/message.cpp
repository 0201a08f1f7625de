// The message box, in the reply processor's form and in the configurator's.
#include <algorithm>
#include <string>
#include <vector>

#include "textui/boxes.hpp"

namespace textui {

namespace {

constexpr size_t kMaxLines = 10;
constexpr size_t kMaxLineLength = 73;
constexpr int kMinWidth = 21;
constexpr std::string_view kPressAnyKey = "Press any key...";

// Splits at every "|". Text beyond ten lines or 73 characters a line would
// run off the screen, so it is left out.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    const std::string_view line =
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (lines.size() < kMaxLines) lines.emplace_back(line.substr(0, kMaxLineLength));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return lines;
}

int widthOf(const std::vector<std::string>& lines) {
  size_t w = kMinWidth;
  for (const std::string& line : lines) w = std::max(w, line.size());
  return static_cast<int>(w);
}

struct MessageLayout {
  std::vector<std::string> lines;
  int width, top, left, bottom, right, textCol;
  int fg, bg;
};

// The box of the reply processor stands at row 10; the configurator's, three
// rows lower.
MessageLayout layout(std::string_view text, int mode, int fg, int bg, int shift) {
  MessageLayout m;
  m.lines = splitLines(text);
  const int n = static_cast<int>(m.lines.size());
  m.width = widthOf(m.lines);
  m.top = 10 + shift;
  m.left = 37 - m.width / 2;
  m.right = m.width / 2 + 42;
  m.bottom = n + 13 + shift + (mode == 0 ? 2 : 0);
  m.textCol = 40 - m.width / 2;
  m.fg = fg;
  m.bg = fg == 0 && bg == 0 ? 7 : bg;
  return m;
}

void drawText(Ui& ui, const MessageLayout& m, int mode, int shift) {
  const int n = static_cast<int>(m.lines.size());
  for (int i = 1; i <= n; ++i)
    printAt(ui, m.lines[static_cast<size_t>(i - 1)], 11 + shift + i, m.textCol, m.fg, m.bg);
  if (mode == 0) printAt(ui, kPressAnyKey, n + 13 + shift, 32, m.fg, m.bg);
}

// The seconds of a negative mode; as a double, since minus the lowest int is
// no int.
double secondsOf(int mode) { return -static_cast<double>(mode); }

}  // namespace

void message(Ui& ui, std::string_view text, int& mode, bool save) {
  const MessageLayout m = layout(text, mode, ui.scheme.messageText, ui.scheme.messageBack, 0);
  SavedScreen saved;
  if (save) saved = saveScreen(ui);
  if (ui.blindSupport) {
    clearScreen(ui);
  } else {
    drawBackground(ui);
    bigBox(ui, m.top, m.left, m.bottom, m.right, m.bg);
  }
  drawText(ui, m, mode, 0);
  if (ui.blindSupport && mode != -98) {
    // A screen reader looks at the cursor: put it on the first line.
    setCursor(ui, 12, m.textCol);
    showCursor(ui, true);
    beep(ui);
    mode = waitKey(ui, 0);
  } else {
    showCursor(ui, false);
    if (mode == -99 || mode == -98) {
      present(ui);
      return;
    }
    if (mode < 0) {
      waitKeyTimed(ui, secondsOf(mode));
    } else {
      mode = waitKey(ui, 0);
    }
  }
  showCursor(ui, false);
  if (save) restoreScreen(ui, saved);
}

void messageConf(Ui& ui, std::string_view text, int& mode, int fg, int bg) {
  constexpr int kShift = 3;
  const MessageLayout m = layout(text, mode, fg, bg, kShift);
  const SavedScreen saved = saveScreen(ui);
  if (ui.blindSupport) {
    clearScreen(ui);
  } else {
    bigBox(ui, m.top, m.left, m.bottom, m.right, m.bg);
  }
  drawText(ui, m, mode, kShift);
  showCursor(ui, false);
  if (mode >= 0) {
    mode = waitKey(ui, 0);
  } else if (ui.blindSupport) {
    waitKey(ui, 0);  // a timed notice would vanish before it is read out
  } else {
    waitKeyTimed(ui, secondsOf(mode));
  }
  restoreScreen(ui, saved);
}

}  // namespace textui
