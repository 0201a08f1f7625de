/*
 * Makes the highlights follow the mouse while the viewer waits for input, moving the selection to
 * the link under the pointer.
 */
#include "pyxlet/help/help_view.hpp"
#include "textui/mouse.hpp"

namespace pyxlet {

void helpMouse(textui::Ui& ui, HelpView& view) {
  if (view.links.empty()) return;
  int row = 0, col = 0;
  textui::mouseStatus(ui, row, col);
  view.keyBarHover.update(ui, helpKeys(), row, col, helpKeyBarColours(view));
  for (int i = 0; i < static_cast<int>(view.links.size()); ++i) {
    const PageLink& link = view.links[static_cast<std::size_t>(i)];
    if (link.row != row || col < link.openCol || col > link.closeCol) continue;
    // Already lit: returning here avoids repainting the link on each call.
    if (i == view.mouseLit) return;
    textui::mouseHide(ui);
    // mouseLit is -1 after a page is drawn, when there is no old link to restore.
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
