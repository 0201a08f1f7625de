/*
 * Follows the mouse on a help page: each call reads the pointer position, recolours the Print and
 * Home parts of the key bar and moves the link highlight. The highlight and the selection change
 * together in the shared HelpView, so Enter acts on the link last pointed at.
 */
#include "pyxlet/help_view.hpp"
#include "textui/mouse.hpp"

namespace pyxlet {
namespace {

void colourKeyBarPart(textui::Ui& ui, int from, int to, int fg, int bg) {
  textui::fillRect(ui, {kHelpKeyBarRow, from, kHelpKeyBarRow, to}, -1, {fg, bg});
}

}  // namespace

void helpMouse(textui::Ui& ui, HelpView& view) {
  // A page without links skips the key bar colours too.
  if (view.links.empty()) return;
  int row = 0, col = 0;
  textui::mouseStatus(ui, row, col);
  const bool onKeyBar = row == kHelpKeyBarRow;
  if (onKeyBar && col >= kHelpPrintFrom && col <= kHelpPrintTo) {
    colourKeyBarPart(ui, kHelpPrintFrom, kHelpPrintTo, view.selectedFg, view.selectedBg);
  } else {
    colourKeyBarPart(ui, kHelpPrintFrom, kHelpPrintTo, kHelpTextFg, kHelpTextBg);
    const bool onHome = onKeyBar && col >= kHelpHomeFrom && col <= kHelpHomeTo;
    colourKeyBarPart(ui, kHelpHomeFrom, kHelpHomeTo, onHome ? view.selectedFg : kHelpTextFg,
                     onHome ? view.selectedBg : kHelpTextBg);
  }
  for (int i = 0; i < static_cast<int>(view.links.size()); ++i) {
    const PageLink& link = view.links[static_cast<std::size_t>(i)];
    // Both ends count: a link from column 10 to 15 is hit on six cells.
    if (link.row != row || col < link.openCol || col > link.closeCol) continue;
    // Nothing to repaint while the pointer rests on the lit link.
    if (i == view.mouseLit) return;
    textui::mouseHide(ui);
    // Guards the index: -1 means no link is lit yet.
    if (view.mouseLit >= 0 && view.mouseLit < static_cast<int>(view.links.size()))
      colourLink(ui, view.links[static_cast<std::size_t>(view.mouseLit)], kHelpLinkFg, kHelpLinkBg);
    colourLink(ui, link, view.selectedFg, view.selectedBg);
    textui::mouseShow(ui);
    view.mouseLit = i;
    view.selected = i;
    return;
  }
}

}  // namespace pyxlet
