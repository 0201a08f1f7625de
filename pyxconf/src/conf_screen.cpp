// Boxes, messages and centred lines of the configurator.
#include "pyxconf/conf_screen.hpp"

#include <cstring>

#include "pyxconf/pages.hpp"

namespace pyxconf {

// Gives the configurator its boxes, messages and centred lines by passing the run's screen and
// colours on to the text interface; in blind mode boxes are left out while texts are still shown.
void drawBox(ConfState& state, textui::Rect rect) {
  if (state.blind) return;
  textui::bigBox(state.ui, rect, kBoxText.bg);
}

int notice(ConfState& state, std::string_view text, textui::MessageMode mode) {
  return textui::messageConf(state.ui, text, mode, kMessageColours);
}

void notFound(ConfState& state, std::string_view name) {
  // Each "|" starts a new line of the message, so the double one leaves an empty line.
  notice(state,
         std::string(name) + " not found...|Enter the full drive + Path + file name, please.||Press [F1] to select from a directory.",
         textui::MessageMode::seconds(3));
}

void printCentred(ConfState& state, int row, std::string_view text, textui::Colours colours) {
  textui::printAt(state.ui, row, centredColumn(text), text, colours);
}

// The text is copied into a string because a later strerror call may overwrite its buffer.
std::string errnoText(int error) { return std::strerror(error); }

}  // namespace pyxconf
