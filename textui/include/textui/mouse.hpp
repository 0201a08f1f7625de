#pragma once
// The mouse over xterm mouse reporting. The backend's mouse events update
// this state; the operations read it. Without a mouse every operation does
// nothing and returns 0.
#include "textui/types.hpp"

namespace textui {

struct Ui;
struct InputEvent;

struct MouseState {
  bool present = false;
  int buttonCount = 0;
  bool visible = false;
  int buttons = 0;        // bit 0 left, bit 1 right
  int row = 1, col = 1;   // pointer cell
  // Where the terminal's own pointer is: the cell of its last report (the
  // middle of the screen before the first). A terminal pointer cannot be
  // moved by the program, so mouseMove moves only the cell above.
  int terminalRow = 1, terminalCol = 1;
  int pressRow = 0, pressCol = 0;  // last left-button press
  Rect limits{1, 1, 60, 80};       // the pointer stays inside
  int pointerChar = 0;    // 0: inverted cell; otherwise that character
};

bool mouseReset(Ui& ui, int& buttonCount);
void mouseShow(Ui& ui);
void mouseHide(Ui& ui);
int mouseStatus(Ui& ui, int& row, int& col);
void mouseMove(Ui& ui, int row, int col);
int mousePress(Ui& ui, int& row, int& col);
void mouseLimits(Ui& ui, Rect rect);
void mouseCursor(Ui& ui, int character);
// Puts the pointer back on the terminal's own (kept inside the limits), so
// that a cell a screen moved it to does not outlive that screen.
void mouseFollowTerminal(Ui& ui);

// Takes a mouse event from the backend into the state: pointer cell (kept
// inside the limits), buttons, and the cell of a left-button press.
void mouseApplyEvent(Ui& ui, const InputEvent& event);

// The screen changed from oldRows rows to its present count: limits that
// reached the old last row reach the new one, and none lies below the screen.
void mouseScreenResized(Ui& ui, int oldRows);

// Pixel/cell conversions of the DOS mouse driver (eight pixels per cell).
constexpr int cellRowFromPixel(int y) { return y / 8 + 1; }
constexpr int cellColFromPixel(int x) { return x / 8 + 1; }
constexpr int pixelFromCell(int cell) { return (cell - 1) * 8; }

}  // namespace textui
