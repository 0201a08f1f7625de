// The mouse as state: the backend's events move the pointer and the buttons;
// the operations read and set that state. Without a mouse they do nothing.
#include "textui/mouse.hpp"

#include <algorithm>

#include "textui/input.hpp"
#include "textui/ui.hpp"

namespace textui {

namespace {

void keepInsideLimits(MouseState& m) {
  m.row = std::clamp(m.row, m.limits.top, m.limits.bottom);
  m.col = std::clamp(m.col, m.limits.left, m.limits.right);
}

// What a driver call that tells a cell answers: the buttons and that cell,
// or 0 and no cell without a mouse.
int reportCell(const MouseState& m, int cellRow, int cellCol, int& row, int& col) {
  row = m.present ? cellRow : 0;
  col = m.present ? cellCol : 0;
  return m.present ? m.buttons : 0;
}

}  // namespace

bool mouseReset(Ui& ui, int& buttonCount) {
  MouseState fresh;
  fresh.present = ui.term.mouseAvailable();
  fresh.buttonCount = fresh.present ? 2 : 0;
  fresh.limits.bottom = ui.screen.rows();
  // A reset driver puts the hidden pointer in the middle of the screen.
  fresh.row = fresh.terminalRow = ui.screen.rows() / 2 + 1;
  fresh.col = fresh.terminalCol = Screen::kCols / 2 + 1;
  ui.mouse = fresh;
  buttonCount = fresh.buttonCount;
  return fresh.present;
}

void mouseShow(Ui& ui) {
  if (ui.mouse.present) ui.mouse.visible = true;
}

void mouseHide(Ui& ui) {
  if (ui.mouse.present) ui.mouse.visible = false;
}

int mouseStatus(Ui& ui, int& row, int& col) {
  return reportCell(ui.mouse, ui.mouse.row, ui.mouse.col, row, col);
}

void mouseMove(Ui& ui, int row, int col) {
  if (!ui.mouse.present) return;
  ui.mouse.row = row;
  ui.mouse.col = col;
  keepInsideLimits(ui.mouse);
}

int mousePress(Ui& ui, int& row, int& col) {
  return reportCell(ui.mouse, ui.mouse.pressRow, ui.mouse.pressCol, row, col);
}

void mouseLimits(Ui& ui, Rect rect) {
  if (!ui.mouse.present) return;
  MouseState& m = ui.mouse;
  const auto [top, left, bottom, right] = rect;
  // The driver accepts the corners in either order and keeps them on screen.
  m.limits.top = std::clamp(std::min(top, bottom), 1, Screen::kMaxRows);
  m.limits.bottom = std::clamp(std::max(top, bottom), 1, Screen::kMaxRows);
  m.limits.left = std::clamp(std::min(left, right), 1, Screen::kCols);
  m.limits.right = std::clamp(std::max(left, right), 1, Screen::kCols);
  keepInsideLimits(m);
}

void mouseCursor(Ui& ui, int character) {
  if (ui.mouse.present) ui.mouse.pointerChar = character & 0xFF;
}

void mouseFollowTerminal(Ui& ui) {
  MouseState& m = ui.mouse;
  if (!m.present) return;
  m.row = m.terminalRow;
  m.col = m.terminalCol;
  keepInsideLimits(m);
}

void mouseScreenResized(Ui& ui, int oldRows) {
  MouseState& m = ui.mouse;
  const int rows = ui.screen.rows();
  if (m.limits.bottom >= oldRows) m.limits.bottom = rows;
  m.limits.bottom = std::min(m.limits.bottom, rows);
  m.limits.top = std::min(m.limits.top, m.limits.bottom);
  keepInsideLimits(m);
}

void mouseApplyEvent(Ui& ui, const InputEvent& event) {
  MouseState& m = ui.mouse;
  if (!m.present || event.kind != InputEvent::Kind::Mouse) return;
  const int before = m.buttons;
  m.buttons = event.buttons & 3;
  m.row = m.terminalRow = event.row;
  m.col = m.terminalCol = event.col;
  keepInsideLimits(m);
  if (event.press && (m.buttons & 1) && !(before & 1)) {
    m.pressRow = m.row;
    m.pressCol = m.col;
  }
}

}  // namespace textui
