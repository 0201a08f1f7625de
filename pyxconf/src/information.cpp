/*
 * Shows a page of boxes and text lines, redrawing it from the background upwards whenever the
 * dialog asks, and hands the key that closes it back to the caller.
 */
#include "pyxconf/information.hpp"

#include <optional>

#include "pyxconf/backdrop.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/pages.hpp"
#include "textui/dialog.hpp"

namespace pyxconf {

void drawInformation(ConfState& state, const InformationPage& page) {
  for (const textui::Rect& r : page.boxes) drawBox(state, r);
  // Lines follow the boxes, which would otherwise cover them. A column of 0 or less means centred.
  for (const PageText& t : page.lines)
    textui::printAt(state.ui, t.row, t.col > 0 ? t.col : centredColumn(t.text), t.text, t.colours);
}

int showInformation(ConfState& state, const InformationPage& page) {
  std::optional<Backdrop> below;
  // Built before the dialog draws; on the frame there is none.
  if (!page.onFrame) below.emplace(state);
  textui::Dialog<int> d;
  d.draw = [&](textui::Ui& ui) {
    if (below) {
      below->paint();
    } else {
      drawFrame(state);
    }
    drawInformation(state, page);
    textui::showCursor(ui, false);
  };
  d.onKey = [](textui::Ui&, int key) { return textui::Outcome<int>::leave(key); };
  if (page.dropTypedKeys) textui::flushKeys(state.ui);
  return textui::runDialog(state.ui, d);
}

}  // namespace pyxconf
