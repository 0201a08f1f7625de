/*
 * Runs the interactive widgets one at a time and shows what each gave back. run sets up the
 * display and one Demo, then goes either to the menu or straight to the widget named by the
 * arguments. Each demo function draws a fresh screen, hands control to its widget until that ends,
 * and passes the outcome to showResult, which waits for a key. The Demo is shared by all of them,
 * so the editing state lives on from one menu choice to the next. The arguments have to pass
 * argumentsValid first, because run doesn't check them again.
 */
#include "demo.hpp"

#include <string_view>

#include "platform/dos_error.hpp"
#include "pyxlet/tags/tag_line_rules.hpp"
#include "textui/boxes.hpp"
#include "textui/cp437.hpp"
#include "textui/browse.hpp"
#include "textui/dir_box.hpp"
#include "textui/key_notation.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"
#include "textui/ui.hpp"

namespace widgetdemo {

namespace {

using namespace textui;

// The result takes this row and the next, 22 and 23.
constexpr int kResultRow = 22;

// Holds the Ui by reference, so the Ui must outlive it. edits is passed to both editors, and its
// chart part to the character chart.
struct Demo {
  Ui& ui;
  LineEditRun edits;
};

void screenFor(Ui& ui, std::string_view title, std::string_view help) {
  setColour(ui, {7, 0});
  clearScreen(ui);
  printAt(ui, 1, 2, title, {15, 0});
  printAt(ui, 2, 2, help, {7, 0});
}

// A key without a notation shows as "?", and the number after it still tells which one it was.
std::string keyName(int k) {
  const std::string n = keyNotation(k);
  return (n.empty() ? "?" : n) + " (" + std::to_string(k) + ")";
}

// Shows what the widget gave back and waits for a key.
void showResult(Ui& ui, const std::string& what) {
  // Both rows are blanked first, since the widget may have left something there.
  fillRect(ui, {kResultRow, 1, kResultRow + 1, 80}, ' ', {7, 0});
  // The text starts in column 2, so 79 characters just reach column 80.
  printAt(ui, kResultRow, 2, what.substr(0, 79), {14, 0});
  printAt(ui, kResultRow + 1, 2, "Press any key", {7, 0});
  showCursor(ui, false);
  waitKey(ui);
}

// text is a copy of its own, which the editor changes in place. It is shown whichever key ended
// the edit, and the brackets make blanks at its ends visible.
void lineDemo(Demo& d, std::string text) {
  screenFor(d.ui, "Line editor",
            "Ins: insert/overwrite   Ctrl+A: character chart   Enter, Esc, Up, Down, F1-F10 end");
  printAt(d.ui, 3, 1, "Text:", {7, 0});
  const int k = lineEdit(d.ui, d.edits, {3, 7, 69, 1024, 15, 1, 0, true}, text);
  showResult(d.ui, "key " + keyName(k) + "  text [" + text + "]");
}

void fieldDemo(Demo& d, std::string text) {
  screenFor(d.ui, "Configurator field", "Upper case; F1 picks a file; Enter, Esc, Up, Down, F10 end");
  printAt(d.ui, 13, 25, "Name:", {7, 0});
  const int k = editField(d.ui, d.edits, {13, 32, 16, 16, 0, 7, 4}, text);
  showResult(d.ui, "key " + keyName(k) + "  text [" + text + "]");
}

void chartDemo(Demo& d) {
  screenFor(d.ui, "Character chart", "Arrows, Tab, Shift+Tab, Home, End; Enter chooses, Esc leaves");
  // An empty optional means that nothing was chosen, which keeps it apart from a chosen character
  // 0.
  const std::optional<uint8_t> ch = charChart(d.ui, d.edits.chart, isColourDisplay(d.ui));
  showResult(d.ui, ch ? "chosen " + std::to_string(*ch) + " [" + std::string(1, static_cast<char>(*ch)) + "]"
                      : std::string("chosen nothing"));
}

void dirDemo(Demo& d, std::string pattern, const std::string& directory) {
  screenFor(d.ui, "Directory box", "Tab switches lists; type to search; Enter chooses, Esc leaves");
  // Without a directory the shorter call is used, so an empty name is never passed on as one. In
  // both cases the choice comes back in pattern.
  if (directory.empty()) {
    dir(d.ui, pattern);
  } else {
    dir(d.ui, pattern, directory);
  }
  showResult(d.ui, "chosen [" + utf8ToCp437(pattern) + "]");  // a file system name: UTF-8
}

void browseDemo(Demo& d, const std::string& file) {
  screenFor(d.ui, "", "");
  const platform::Status shown = browse(
      d.ui, file, BrowseView{{1, 1, d.ui.screen.rows(), 80}, attributeOf({7, 1}), 1, 0, 0, false});
  // 0 stands for success here, and a failure is turned from an errno value into a DOS error number
  // for the message and the result line.
  const int error = shown ? 0 : platform::dosErrorFromErrno(shown.error());
  if (error) {
    // The name is cut to 60 after the conversion. CP437 has one byte for each character, so the
    // cut can't split one, as it could in UTF-8.
    message(d.ui,
            "The file cannot be opened:|" + utf8ToCp437(file).substr(0, 60) + "|error " +
                std::to_string(error),
            MessageMode::pressAnyKey(), true);
  }
  showResult(d.ui, error ? "browse ended with error " + std::to_string(error) : std::string("browse ended"));
}

// Comes back to a redrawn menu after each widget, and other keys just redraw it. k isn't changed
// by the demos, so at most one of them runs in each pass.
void menu(Demo& d) {
  for (;;) {
    screenFor(d.ui, "Widget demo", "");
    printAt(d.ui, 4, 4, "1  Line editor", {7, 0});
    printAt(d.ui, 5, 4, "2  Configurator field", {7, 0});
    printAt(d.ui, 6, 4, "3  Character chart", {7, 0});
    printAt(d.ui, 7, 4, "4  Directory box", {7, 0});
    printAt(d.ui, 8, 4, "5  Browse the file chosen in the directory box", {7, 0});
    printAt(d.ui, 10, 4, "Esc ends", {7, 0});
    showCursor(d.ui, false);
    const int k = waitKey(d.ui);
    if (k == key::Esc) return;
    if (k == '1') lineDemo(d, "Hello");
    if (k == '2') fieldDemo(d, "QV.CFG");
    if (k == '3') chartDemo(d);
    if (k == '4') dirDemo(d, "*.*", "");
    if (k == '5') {
      std::string file = "*.*";
      dir(d.ui, file);
      // An empty name means that the directory box was left without a choice, so there is nothing
      // to browse.
      if (!file.empty()) browseDemo(d, file);
    }
  }
}

}  // namespace

// Checks only the widget's name and the number of arguments. TEXT, PATTERN and DIRECTORY may be
// left out, but browse needs its file.
bool argumentsValid(const std::vector<std::string>& args) {
  if (args.empty()) return true;
  const std::string& w = args[0];
  if (w == "line" || w == "field") return args.size() <= 2;
  if (w == "chart") return args.size() == 1;
  if (w == "dir") return args.size() <= 3;
  if (w == "browse") return args.size() == 2;
  return false;
}

std::string usage() {
  return "usage: widgetdemo [line [TEXT] | field [TEXT] | chart | dir [PATTERN [DIRECTORY]] | browse FILE]\n";
}

int run(Backend& backend, const std::vector<std::string>& args) {
  Ui ui(backend);
  colour(ui, true);
  if (isColourDisplay(ui)) setBlink(ui, false);
  Demo d{ui, {}};
  d.edits.colourChart = isColourDisplay(ui);
  // PYXLET's line rules, for a right margin of 75: the column display and the length check.
  pyxlet::applyLineRules(d.edits, 75);
  const std::string what = args.empty() ? "" : args[0];
  const std::string arg1 = args.size() > 1 ? args[1] : "";
  if (what.empty()) menu(d);
  // The count is tested and not the text, so an explicit empty TEXT opens an empty editor instead
  // of "Hello".
  if (what == "line") lineDemo(d, args.size() > 1 ? arg1 : "Hello");
  if (what == "field") fieldDemo(d, args.size() > 1 ? arg1 : "QV.CFG");
  if (what == "chart") chartDemo(d);
  if (what == "dir") dirDemo(d, args.size() > 1 ? arg1 : "*.*", args.size() > 2 ? args[2] : "");
  if (what == "browse") browseDemo(d, arg1);
  // The colour is set before the clearing, so that the screen is left in grey on black.
  setColour(ui, {7, 0});
  clearScreen(ui);
  present(ui);
  return 0;
}

}  // namespace widgetdemo
