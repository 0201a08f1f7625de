/*
 * Paints the help viewer's screen from a HelpView and records where the links of the page ended
 * up. drawHelpWindow clears the screen and draws frame, separator and key bar, so it has to run
 * before drawHelpPage, which writes the text inside. The window step also picks the selection
 * colours that the view then carries to later highlighting. The page step rebuilds view.links, the
 * screen positions that mouse and keyboard handling work from.
 */
#include <string>

#include "platform/text.hpp"
#include "pyxlet/help/help_view.hpp"
#include "textui/boxes.hpp"

namespace pyxlet {

void drawHelpWindow(textui::Ui& ui, HelpView& view, bool colourSetting) {
  const bool colour = colourSetting && textui::isColourDisplay(ui);
  const int background = colour ? 1 : 0;
  // Set before drawLegends below, because helpKeyBarColours reads both fields from the view.
  view.selectedFg = colour ? 0 : 7;
  view.selectedBg = colour ? 11 : 0;
  textui::setColour(ui, {7, background});
  textui::clearScreen(ui);
  textui::frame(ui, {1, 3, 25, 78}, background, "", "");
  const std::string separator = "\xC7" + std::string(70, '\xC4') + "\xB6";
  textui::printAt(ui, 22, 5, separator, {0, 7});
  // The separator is 1 + 70 + 1 = 72 characters, so from column 5 it ends at 5 + 72 - 1 = 76.
  const int lastCol = 5 + static_cast<int>(separator.size()) - 1;
  textui::fillRect(ui, {22, lastCol, 22, lastCol}, -1, {15, 7});
  textui::drawLegends(ui, helpKeys(), helpKeyBarColours(view));
  // The bar was just drawn in its plain colours, so a remembered hover no longer matches the
  // screen.
  view.keyBarHover.reset();
  textui::showCursor(ui, false);
}

textui::LegendColours helpKeyBarColours(const HelpView& view) {
  const textui::Colours text{kHelpTextFg, kHelpTextBg};
  return {text, text, {view.selectedFg, view.selectedBg}};
}

void colourLink(textui::Ui& ui, const PageLink& link, int fg, int bg) {
  textui::fillRect(ui, {link.row, link.openCol, link.row, link.closeCol}, -1, {fg, bg});
}

void drawHelpPage(textui::Ui& ui, HelpView& view) {
  using helpfmt::kLineWidth;
  // The old positions belong to the previous page; mouseLit is an index into them and goes back to
  // -1, meaning none.
  view.links.clear();
  view.mouseLit = -1;
  const std::string blankRow(kLineWidth, ' ');
  for (int i = 0; i < helpfmt::kPageLines; ++i)
    textui::printAt(ui, kHelpTextTop + i, kHelpTextLeft, blankRow, {kHelpTextFg, kHelpTextBg});
  for (int i = 0; i < helpfmt::kPageLines; ++i) {
    // firstLine counts from 1: with firstLine 1 and i 0 the index is 0.
    const std::size_t index = static_cast<std::size_t>(view.firstLine - 1 + i);
    if (index >= view.lines.size()) break;
    std::string shown = platform::fitted(view.lines[index], kLineWidth);
    const int row = kHelpTextTop + i;
    textui::printAt(ui, row, kHelpTextLeft, shown, {kHelpTextFg, kHelpTextBg});
    // Links are searched in the fitted text, so their offsets match the columns on the screen.
    for (helpfmt::Link& link : helpfmt::findLinks(shown)) {
      // Checked before the push, so kMaxLinksPerPage links are kept and the next one ends the
      // drawing there.
      if (static_cast<int>(view.links.size()) == helpfmt::kMaxLinksPerPage) {
        textui::message(ui, "More than 25 topics...", textui::MessageMode::pressAnyKey(), true);
        return;
      }
      PageLink placed{row, kHelpTextLeft + static_cast<int>(link.open),
                      kHelpTextLeft + static_cast<int>(link.close), std::move(link)};
      colourLink(ui, placed, kHelpLinkFg, kHelpLinkBg);
      view.links.push_back(std::move(placed));
    }
  }
}

}  // namespace pyxlet
