// The screen demo: what the text interface draws, and what the key decoder
// makes of every key and click.
#include "demo.hpp"

#include <deque>
#include <string>

#include "platform/text.hpp"
#include "textui/boxes.hpp"
#include "textui/input.hpp"
#include "textui/key_notation.hpp"
#include "textui/keys.hpp"
#include "textui/ui.hpp"

namespace screendemo {

using namespace textui;

namespace {

// Seven boxes of 9 columns and six gaps of 2 take 75 columns. Starting at column 3 they end at
// column 77, inside the 80 of the screen.
constexpr int kBoxWidth = 9;
constexpr int kBoxGap = 2;
constexpr int kBoxesPerRow = 7;
constexpr int kCharStyle = 177;  // a box drawn with the light shade

struct DemoBox {
  int style;
  int fg, bg;
  const char* label;
};

// Styles 0..11, a character style, and a double box in the colours of the
// background around it, which leaves only a hole in the pattern.
constexpr DemoBox kBoxes[] = {
    {0, 0, 7, "0"},   {1, 15, 2, "1"},  {2, 15, 3, "2"},   {3, 15, 4, "3"},  {4, 15, 5, "4"},
    {5, 15, 6, "5"},  {6, 15, 9, "6"},  {7, 0, 10, "7"},   {8, 0, 11, "8"},  {9, 15, 12, "9"},
    {10, 0, 13, "10"}, {11, 0, 14, "11"}, {kCharStyle, 0, 15, "char"}, {2, 1, 1, "hide"},
};

void drawShowcase(Ui& ui) {
  drawBackground(ui);
  printAt(
      ui, 1, 1,
      platform::fitted(" Screen demo: background, box styles 0-11, a character style, an invisible box", 80),
      {0, 7});
  int i = 0;
  for (const DemoBox& b : kBoxes) {
    // Row and column follow from the running index. The box "9" has i = 9, which is row 1, place
    // 2: top 8, left 25, and so bottom 11 and right 33.
    const int top = 3 + (i / kBoxesPerRow) * 5;
    const int left = 3 + (i % kBoxesPerRow) * (kBoxWidth + kBoxGap);
    box(ui, {top, left, top + 3, left + kBoxWidth - 1}, {b.fg, b.bg}, b.style, "",
        b.style != 0 || b.bg != 1);
    const std::string label(b.label);
    // The label is centred, and an odd space left over goes to its right: "char" in 9 columns gets
    // 2 blanks before it and 3 after.
    printAt(ui, top + 1, left + (kBoxWidth - static_cast<int>(label.size())) / 2, label,
            {b.fg, b.bg});
    ++i;
  }
  frame(ui, {14, 3, 23, 56}, 1, "Frame", "");
  printAt(ui, 16, 7, "A frame as the configurator draws it.", {0, 7});
  printAt(ui, 17, 7, "Bright backgrounds need blinking off,", {0, 7});
  printAt(ui, 18, 7, "which the background switches.", {0, 7});
  bigBox(ui, {14, 60, 22, 77}, 3);
  printAt(ui, 17, 62, "A raised panel", {15, 3});
  printAt(ui, 25, 1, platform::fitted(" Press any key for the message box", 80), {0, 7});
  showCursor(ui, false);
}

// Tries the sources in turn and returns the first name found: the byte itself, the key notation,
// the table of key sequences, a Ctrl name, and last the bare scan number. The order matters, since
// a control code that has a notation must not come out as a Ctrl name.
std::string nameOf(int waitCode) {
  // The screen takes CP437 bytes, so a character beyond ASCII names itself.
  if (waitCode >= 128 && waitCode <= 255) return std::string(1, static_cast<char>(waitCode));
  std::string n = keyNotation(waitCode);
  // The angle brackets are dropped, so "<F1>" becomes "F1". The length test leaves a bare "<>" as
  // it is.
  if (n.size() > 2 && n.front() == '<' && n.back() == '>') return n.substr(1, n.size() - 2);
  if (!n.empty()) return n;
  for (const KeySequence& s : keySequences())
    if (s.code == waitCode) return std::string(s.name);
  // '@' is the character before 'A', so code 1 gives Ctrl+A and code 26 gives Ctrl+Z.
  if (waitCode >= 1 && waitCode < 32) return "Ctrl+" + std::string(1, static_cast<char>('@' + waitCode));
  // The scan number is in the high byte: 15104 / 256 is 59.
  return "scan " + std::to_string(waitCode / 256);
}

// Rows 7 to 20 hold 14 log lines inside the frame, which runs from row 2 to row 23. A change to
// either end also changes how many lines run keeps.
constexpr int kLogTop = 7;
constexpr int kLogBottom = 20;
constexpr int kLogLeft = 7;
constexpr size_t kLogWidth = 66;

// Draws the whole screen anew each time, so no text of a dropped line stays behind. It doesn't
// check the length of the log; run has to keep it within the rows.
void drawEchoScreen(Ui& ui, const std::deque<std::string>& log) {
  drawBackground(ui);
  frame(ui, {2, 3, 23, 76}, 1, "Key echo", "Esc ends");
  printAt(ui, 4, kLogLeft, "Every key and click in the wait and the sign coding.", {0, 7});
  printAt(ui, 5, kLogLeft, "Alt+1 toggles the sound; Esc ends the demo.", {0, 7});
  int row = kLogTop;
  for (const std::string& line : log) printAt(ui, row++, kLogLeft, platform::fitted(line, kLogWidth), {1, 7});
  showCursor(ui, false);
}

}  // namespace

std::string describeKey(int waitCode, int row, int col) {
  const std::string codes = "wait " + std::to_string(waitCode) + "  sign " +
                            std::to_string(key::toSignCoding(waitCode)) + "  ";
  // The codes 1 to 3 above kMouseBase are clicks, and the difference is the button number shown.
  // Only these use row and col; for a key the two are ignored.
  if (waitCode > key::kMouseBase && waitCode < key::kMouseBase + 4)
    return codes + "click, buttons " + std::to_string(waitCode - key::kMouseBase) + ", row " +
           std::to_string(row) + ", col " + std::to_string(col);
  return codes + nameOf(waitCode);
}

int run(Backend& backend) {
  Ui ui(backend);
  drawShowcase(ui);
  waitKey(ui);
  message(ui, "This is a message box in mode 0.|Any key goes on to the key echo.",
          MessageMode::pressAnyKey(), true);

  std::deque<std::string> log;
  for (;;) {
    drawEchoScreen(ui, log);
    const int code = waitKey(ui);
    // Esc leaves before the log is touched, so it is the one key that never appears there.
    if (code == key::Esc) break;
    log.push_back(describeKey(code, ui.mouse.row, ui.mouse.col));
    // The fifteenth entry pushes out the oldest, which makes the log scroll up by one line.
    if (log.size() > static_cast<size_t>(kLogBottom - kLogTop + 1)) log.pop_front();
  }
  return 0;
}

}  // namespace screendemo
