// The message box, in the reply processor's form and in the configurator's.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "textui/boxes.hpp"
#include "textui/dialog.hpp"

namespace textui {

namespace {

constexpr size_t kMaxLines = 10;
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
    if (lines.size() < kMaxLines) lines.emplace_back(line.substr(0, kMessageLineLength));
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
  int width;
  Rect box;
  int textCol;
  Colours colours;
};

// The box of the reply processor stands at row 10; the configurator's, three
// rows lower.
MessageLayout layout(std::string_view text, bool pressAnyKey, Colours colours, int shift) {
  MessageLayout m;
  m.lines = splitLines(text);
  const int n = static_cast<int>(m.lines.size());
  m.width = widthOf(m.lines);
  m.box =
      Rect{10 + shift, 37 - m.width / 2, n + 13 + shift + (pressAnyKey ? 2 : 0), m.width / 2 + 42};
  m.textCol = 40 - m.width / 2;
  m.colours = colours;
  if (colours.fg == 0 && colours.bg == 0) m.colours.bg = 7;
  return m;
}

void drawText(Ui& ui, const MessageLayout& m, bool pressAnyKey, int shift) {
  const int n = static_cast<int>(m.lines.size());
  for (int i = 1; i <= n; ++i)
    printAt(ui, 11 + shift + i, m.textCol, m.lines[static_cast<size_t>(i - 1)], m.colours);
  if (pressAnyKey) printAt(ui, n + 13 + shift, 32, kPressAnyKey, m.colours);
}

// The box, or with blind support its text alone on a clear screen.
void drawBox(Ui& ui, const MessageLayout& m, bool pressAnyKey) {
  if (ui.blindSupport) {
    clearScreen(ui);
  } else {
    drawBackground(ui);
    bigBox(ui, m.box, m.colours.bg);
  }
  drawText(ui, m, pressAnyKey, 0);
}

// A screen reader looks at the cursor: it goes on the first line.
void readingAids(Ui& ui, const MessageLayout& m) {
  setCursor(ui, 12, m.textCol);
  showCursor(ui, true);
  beep(ui);
}

MessageLayout replyLayout(const Ui& ui, std::string_view text, bool pressAnyKey) {
  return layout(text, pressAnyKey, Colours{ui.scheme.messageText, ui.scheme.messageBack}, 0);
}

}  // namespace

int message(Ui& ui, std::string_view text, MessageMode mode, bool save) {
  using Kind = MessageMode::Kind;
  const bool pressAnyKey = mode.kind() == Kind::PressAnyKey;
  const MessageLayout m = replyLayout(ui, text, pressAnyKey);
  const bool blindWaits = ui.blindSupport && mode.kind() != Kind::ShowNoWait;
  const bool staysUp =
      !blindWaits && (mode.kind() == Kind::Show || mode.kind() == Kind::ShowNoWait);
  // A box that stays up is the caller's to remove; any other comes off again
  // however the wait ends.
  std::optional<ScreenScope> scope;
  if (save && !staysUp) scope.emplace(ui);
  drawBox(ui, m, pressAnyKey);
  int key = 0;
  if (blindWaits) {
    readingAids(ui, m);
    key = waitKey(ui);
  } else {
    showCursor(ui, false);
    if (staysUp) {
      present(ui);
      return 0;
    }
    if (mode.kind() == Kind::Seconds) {
      waitKeyTimed(ui, mode.secondsShown());
    } else {
      key = waitKey(ui);
    }
  }
  showCursor(ui, false);
  return key;
}

void drawMessage(Ui& ui, std::string_view text) {
  const MessageLayout m = replyLayout(ui, text, false);
  drawBox(ui, m, false);
  if (ui.blindSupport) {
    readingAids(ui, m);
  } else {
    showCursor(ui, false);
  }
}

int messageConf(Ui& ui, std::string_view text, MessageMode mode, Colours colours) {
  constexpr int kShift = 3;
  // Every negative number is a time here, -98 and -99 included.
  const bool timed = mode.number() < 0;
  const bool pressAnyKey = mode.kind() == MessageMode::Kind::PressAnyKey;
  const MessageLayout m = layout(text, pressAnyKey, colours, kShift);
  const ScreenScope scope(ui);
  if (ui.blindSupport) {
    clearScreen(ui);
  } else {
    bigBox(ui, m.box, m.colours.bg);
  }
  drawText(ui, m, pressAnyKey, kShift);
  showCursor(ui, false);
  int key = 0;
  if (!timed) {
    key = waitKey(ui);
  } else if (ui.blindSupport) {
    waitKey(ui);  // a timed notice would vanish before it is read out
  } else {
    waitKeyTimed(ui, mode.secondsShown());
  }
  return key;
}

}  // namespace textui
