#pragma once
// Key bindings as data: one table per dialog of {keys, action, legend} rows
// drives the dispatch of keys, the drawing of the key legend (or button row)
// and the mouse cells of that legend, so that what the screen says and what
// the keys do cannot drift apart.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "textui/ui.hpp"

namespace textui {

// A rectangle that holds no cell: a legend without a mouse cell.
inline constexpr Rect kNoCell{0, 0, -1, -1};

// Where and how a binding shows on the screen.
struct Legend {
  // Shown text, CP437; the parts between "~" marks are key names, drawn in
  // the key colours ("~[F1]~-Help", "G-si~G~nature"). Empty: not shown.
  std::string_view text;
  int row = 0, col = 0;  // where the text starts
  // The mouse cell: a click inside it acts as the binding's keys, and the
  // pointer resting inside lights it. kNoCell: the legend is text only.
  Rect cell = kNoCell;
};

template <typename Action>
struct KeyBinding {
  std::array<int, 4> keys{};  // wait codes (or sign codes) that act; 0 ends the list
  Action action{};
  Legend legend{};
};

template <typename Action>
using KeyTable = std::span<const KeyBinding<Action>>;

// The binding whose keys hold code, or none.
template <typename Action>
const KeyBinding<Action>* findBinding(KeyTable<Action> table, int code) {
  if (code == 0) return nullptr;
  for (const KeyBinding<Action>& b : table)
    for (int k : b.keys)
      if (k == code) return &b;
  return nullptr;
}

// The binding whose mouse cell holds the cell row/col, or none.
template <typename Action>
const KeyBinding<Action>* bindingAt(KeyTable<Action> table, int row, int col) {
  for (const KeyBinding<Action>& b : table)
    if (b.legend.cell.contains(row, col)) return &b;
  return nullptr;
}

// The legend text without its "~" marks.
std::string legendPlain(std::string_view text);

struct LegendColours {
  Colours text{0, 7};   // the legend
  Colours keys{15, 7};  // the key names in it
  Colours lit{15, 4};   // a mouse cell under the pointer
};

// Draws one legend: its mouse cell recoloured in the text colours (the
// characters kept), then the text with its key names.
void drawLegend(Ui& ui, const Legend& legend, const LegendColours& colours);
// Lights one legend's mouse cell (characters kept).
void lightLegend(Ui& ui, const Legend& legend, const LegendColours& colours);

template <typename Action>
void drawLegends(Ui& ui, KeyTable<Action> table, const LegendColours& colours) {
  for (const KeyBinding<Action>& b : table)
    if (!b.legend.text.empty() || !b.legend.cell.empty()) drawLegend(ui, b.legend, colours);
}

// Keeps the mouse cell under the pointer lit: the idle work of a screen with
// a legend. The cell is redrawn only when the pointer enters another one, and
// the legend is back to normal when the pointer is on none.
class LegendHover {
 public:
  template <typename Action>
  void update(Ui& ui, KeyTable<Action> table, int row, int col, const LegendColours& colours) {
    const KeyBinding<Action>* under = bindingAt(table, row, col);
    const int index = under ? static_cast<int>(under - table.data()) : -1;
    if (index == lit_) return;
    if (lit_ >= 0 && lit_ < static_cast<int>(table.size()))
      drawLegend(ui, table[static_cast<size_t>(lit_)].legend, colours);
    if (under) lightLegend(ui, under->legend, colours);
    lit_ = index;
  }
  // The legend was drawn afresh: nothing is lit.
  void reset() { lit_ = -1; }
  int lit() const { return lit_; }

 private:
  int lit_ = -1;
};

}  // namespace textui
