// The message box, and the layout that every message box shares.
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

}  // namespace

MessageBoxLayout messageBoxLayout(std::string_view text, bool pressAnyKey, int top, Colours colours) {
  MessageBoxLayout m;
  m.lines = splitLines(text);
  m.pressAnyKey = pressAnyKey;
  const int n = static_cast<int>(m.lines.size());
  const int width = widthOf(m.lines);
  m.box = Rect{top, 37 - width / 2, top + n + 3 + (pressAnyKey ? 2 : 0), width / 2 + 42};
  m.textCol = 40 - width / 2;
  m.colours = colours;
  if (colours.fg == 0 && colours.bg == 0) m.colours.bg = 7;
  return m;
}

void drawMessageText(Ui& ui, const MessageBoxLayout& m) {
  const int n = static_cast<int>(m.lines.size());
  for (int i = 0; i < n; ++i)
    printAt(ui, m.box.top + 2 + i, m.textCol, m.lines[static_cast<size_t>(i)], m.colours);
  if (m.pressAnyKey) printAt(ui, m.box.top + n + 3, 32, kPressAnyKey, m.colours);
}

namespace {

// The box, or with blind support its text alone on a clear screen.
void drawBox(Ui& ui, const MessageBoxLayout& m) {
  if (ui.blindSupport) {
    clearScreen(ui);
  } else {
    drawBackground(ui);
    bigBox(ui, m.box, m.colours.bg);
  }
  drawMessageText(ui, m);
}

// A screen reader looks at the cursor: it goes on the first line.
void readerCursor(Ui& ui, const MessageBoxLayout& m) {
  setCursor(ui, 12, m.textCol);
  showCursor(ui, true);
}

MessageBoxLayout replyLayout(const Ui& ui, std::string_view text, bool pressAnyKey) {
  return messageBoxLayout(text, pressAnyKey, 10, Colours{ui.scheme.messageText, ui.scheme.messageBack});
}

}  // namespace

int message(Ui& ui, std::string_view text, MessageMode mode, bool save) {
  using Kind = MessageMode::Kind;
  const bool pressAnyKey = mode.kind() == Kind::PressAnyKey;
  const MessageBoxLayout m = replyLayout(ui, text, pressAnyKey);
  const bool blindWaits = ui.blindSupport && mode.kind() != Kind::ShowNoWait;
  const bool staysUp =
      !blindWaits && (mode.kind() == Kind::Show || mode.kind() == Kind::ShowNoWait);
  if (staysUp) {
    // The box stays up: it is the caller's to remove.
    drawMessageBox(ui, text);
    present(ui);
    return 0;
  }
  // The box comes off again however the wait ends. The whole screen is the
  // box's (the background, or cleared for blind support), so a resize draws
  // it again on the new rows.
  std::optional<ScreenScope> scope;
  if (save) scope.emplace(ui);
  const bool timed = !blindWaits && mode.kind() == Kind::Seconds;
  Dialog<int> box;
  box.draw = [&m, blindWaits](Ui& u) {
    drawBox(u, m);
    if (blindWaits) {
      readerCursor(u, m);
    } else {
      showCursor(u, false);
    }
  };
  // The key that ends a timed box is dropped.
  box.onKey = [timed](Ui&, int key) { return Outcome<int>::leave(timed ? 0 : key); };
  if (timed) {
    box.coding = KeyCoding::Sign;
    box.seconds = mode.secondsShown();
  }
  if (blindWaits) beep(ui);
  const int key = runDialog(ui, box);
  showCursor(ui, false);
  return key;
}

void drawMessageBox(Ui& ui, std::string_view text) {
  drawBox(ui, replyLayout(ui, text, false));
  showCursor(ui, false);
}

void drawMessage(Ui& ui, std::string_view text) {
  const MessageBoxLayout m = replyLayout(ui, text, false);
  drawBox(ui, m);
  if (ui.blindSupport) {
    readerCursor(ui, m);
    beep(ui);
  } else {
    showCursor(ui, false);
  }
}

}  // namespace textui
