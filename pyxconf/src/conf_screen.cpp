// Boxes, messages and centred lines of the configurator.
#include "pyxconf/conf_screen.hpp"

#include <cstring>

#include "pyxconf/backdrop.hpp"
#include "pyxconf/pages.hpp"
#include "textui/dialog.hpp"

namespace pyxconf {

namespace {
// The configurator's message box stands three rows lower than pyxlet's.
constexpr int kNoticeTop = 13;
}  // namespace

// Gives the configurator its boxes, messages and centred lines by passing the run's screen and
// colours on to the text interface; in blind mode boxes are left out while texts are still shown.
void drawBox(ConfState& state, textui::Rect rect) {
  if (state.blind) return;
  textui::bigBox(state.ui, rect, kBoxText.bg);
}

int notice(ConfState& state, std::string_view text, textui::MessageMode mode) {
  textui::Ui& ui = state.ui;
  // Every negative mode number is a time here, -98 and -99 included.
  const bool timed = mode.number() < 0;
  const textui::MessageBoxLayout box = textui::messageBoxLayout(
      text, mode.kind() == textui::MessageMode::Kind::PressAnyKey, kNoticeTop, kMessageColours);
  const textui::ScreenScope scope(ui);
  const Backdrop below(state);
  textui::Dialog<int> d;
  d.draw = [&](textui::Ui& u) {
    below.paint();
    // No background pattern; with blind support only the text.
    if (u.blindSupport) {
      textui::clearScreen(u);
    } else {
      textui::bigBox(u, box.box, box.colours.bg);
    }
    textui::drawMessageText(u, box);
    textui::showCursor(u, false);
  };
  d.onKey = [timed](textui::Ui&, int key) { return textui::Outcome<int>::leave(timed ? 0 : key); };
  // With blind support a timed notice waits for its key: it would vanish
  // before it is read out.
  if (timed && !ui.blindSupport) {
    d.coding = textui::KeyCoding::Sign;
    d.seconds = mode.secondsShown();
  }
  return textui::runDialog(ui, d);
}

void notFound(ConfState& state, std::string_view name) {
  // Each "|" starts a new line of the message, so the double one leaves an empty line.
  notice(state,
         std::string(name) + " not found...|Enter the full drive + Path + file name, please.||Press [F1] to select from a directory.",
         textui::MessageMode::seconds(3));
}

// The text is copied into a string because a later strerror call may overwrite its buffer.
std::string errnoText(int error) { return std::strerror(error); }

}  // namespace pyxconf
