#include "textui/key_table.hpp"

namespace textui {

namespace {
constexpr char kKeyMark = '~';
}  // namespace

std::string legendPlain(std::string_view text) {
  std::string plain;
  for (char c : text)
    if (c != kKeyMark) plain += c;
  return plain;
}

// Legends are redrawn by idle work while a screen waits: they leave the
// cursor and the current colours as they were.
void drawLegend(Ui& ui, const Legend& legend, const LegendColours& colours) {
  const Cursor cursor = ui.screen.cursor;
  const Colours current = ui.colours;
  if (!legend.cell.empty()) fillRect(ui, legend.cell, kKeep, colours.text);
  int col = legend.col;
  bool inKey = false;
  size_t start = 0;
  // Each run between marks is printed in its own colours.
  for (size_t i = 0; i <= legend.text.size(); ++i) {
    if (i < legend.text.size() && legend.text[i] != kKeyMark) continue;
    const std::string_view run = legend.text.substr(start, i - start);
    if (!run.empty()) printAt(ui, legend.row, col, run, inKey ? colours.keys : colours.text);
    col += static_cast<int>(run.size());
    inKey = !inKey;
    start = i + 1;
  }
  ui.screen.cursor = cursor;
  ui.colours = current;
}

void lightLegend(Ui& ui, const Legend& legend, const LegendColours& colours) {
  fillRect(ui, legend.cell, kKeep, colours.lit);
}

}  // namespace textui
