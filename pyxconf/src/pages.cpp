// The frame, the title and the fixed pages of text.
#include "pyxconf/pages.hpp"

#include <array>
#include <string>

#include "pyxconf/information.hpp"
#include "textui/boxes.hpp"
#include "textui/keys.hpp"

namespace pyxconf {

namespace {

constexpr textui::Colours kPageText{7, 0};
constexpr textui::Rect kFrame{2, 2, 25, 79};
// Both welcome pages end with this line, and welcome() keeps its promise about Esc.
constexpr std::string_view kEscLine = "Press [Esc] to stop or any other key to continue...";

constexpr std::array<PageLine, 14> kWelcome1{{
    {5, 20, "Welcome to the Pyxlet Configuration Program"},
    {7, 10, "This program will make all the necessary modifications for you"},
    {8, 10, "to use PYXLET together with Quorvel. It modifies the file"},
    {9, 10, "QV.CFG for the 'MsgStart' lines of the Templates and the 'Editor'"},
    {10, 10, "line is changed to call Pyxlet."},
    {12, 10, "The PYXLET.INI file, which is created in the same directory as"},
    {13, 10, "you installed PYXLET.EXE, will store a number of parameters"},
    {14, 10, "wich you will now define with this program."},
    {16, 10, "Do not worry; the pre-existing file QV.CFG will first be saved"},
    {17, 10, "to CFG-BAK.xxx and any previous PYXLET.INI file will be saved"},
    {18, 10, "to INI-BAK.xxx, where xxx is a number, beginning with 000."},
    {20, 10, "Press the [F1] function key if you want to select a file name"},
    {21, 10, "from a pop-up directory box."},
    {23, 10, kEscLine},
}};

constexpr std::array<PageLine, 11> kWelcome2{{
    {6, 10, "So this program will change your QV.CFG file?"},
    {8, 10, "YES! BUT DO NOT WORRY!"},
    {10, 10, "The pre-existing file QV.CFG will first be saved to CFG-BAK.xxx"},
    {11, 10, "and any previous PYXLET.INI file will be saved to INI-BAK.xxx"},
    {12, 10, "where xxx is a number, beginning with 000."},
    {14, 10, "Please run this configuration program completely, it might save"},
    {15, 10, "you a lot of time figuring out the way things work."},
    {17, 10, "You can run this configuration program as many times as you want."},
    {19, 10, "If you quit this program before it has finished,"},
    {20, 10, "then all previous settings will be restored."},
    {23, 10, kEscLine},
}};

// Column 0 in the "Press any key" line asks for centring: its 57 characters give 41 - 28, which is
// column 13.
constexpr std::array<PageLine, 7> kClosing{{
    {8, 23, "Your PYXLET.INI file is ready now."},
    {10, 23, "You can modify this file manually"},
    {11, 16, "or you can run this installation program again."},
    {13, 13, "Note: When Pyxlet runs it will automatically create a new"},
    {14, 19, "PYXLET.SYS file for fast loading of the settings."},
    {16, 0, "Press any key to view the contents of the PYXLET.INI file"},
    {18, 20, "Press [Esc] to finish viewing PYXLET.INI"},
}};

}  // namespace

// The spans point into constant arrays that live as long as the program, so callers may keep them.
std::span<const PageLine> welcomePage1() { return kWelcome1; }
std::span<const PageLine> welcomePage2() { return kWelcome2; }
std::span<const PageLine> closingPage() { return kClosing; }

// Columns count from 1 on a row of 80. Ten characters start at 41 - 5 = 36 and end at 45, leaving
// 35 free on either side; with an odd length the spare column is on the left. Text of 82
// characters or more would give 0 or less.
int centredColumn(std::string_view text) { return 41 - static_cast<int>(text.size()) / 2; }

namespace {
// The single test for frame or plain page. Background, title colours and border all go through it,
// so they cannot disagree; a monochrome display or blind support selects the plain page.
bool framed(const ConfState& state) { return state.ui.colourDisplay && !state.blind; }
}  // namespace

textui::Colours pageBackground(const ConfState& state) {
  return framed(state) ? textui::Colours{7, 1} : kPageText;
}

namespace {
// Black on white in the frame, black on grey on the plain page.
textui::Colours titleColours(const ConfState& state) {
  return framed(state) ? textui::Colours{0, 15} : textui::Colours{0, 7};
}
}  // namespace

// The order matters. Blinking is switched off first because the title's background, colour 15,
// needs the bright range. The colour is set before the screen is cleared, and the border follows
// the clearing, which would wipe it. The title comes last, since it stands in row 2, the border's
// own top row.
void drawFrame(ConfState& state) {
  textui::Ui& ui = state.ui;
  // The frame's panels use the bright-background mode.
  if (ui.colourDisplay) textui::setBlink(ui, false);
  textui::setColour(ui, pageBackground(state));
  textui::clearScreen(ui);
  if (framed(state)) textui::frame(ui, kFrame, 1, "", "");
  textui::printAt(ui, 2, 23, std::string(" Pyxlet Configuration Program ") + kVersionText + " ", titleColours(state));
  textui::showCursor(ui, false);
}

// Adds no boxes and gives each line the same grey on black. The text is copied into the page, and
// the key that closed it is returned.
int showPage(ConfState& state, std::span<const PageLine> lines) {
  InformationPage page;
  for (const PageLine& l : lines) page.lines.push_back({l.row, l.col, std::string(l.text), kPageText});
  return showInformation(state, page);
}

// Esc leaves by an exception, so the callers' remaining steps are skipped without each having to
// test a result; any other key simply returns.
void welcome(ConfState& state, std::span<const PageLine> lines) {
  if (showPage(state, lines) == textui::key::Esc) throw RunEnd{0};
}

}  // namespace pyxconf
