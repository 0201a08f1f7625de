/*
 * Saves the screen and its height on construction; paint() puts that copy back, first clearing
 * rows a taller screen now has below it.
 */
#include "pyxconf/backdrop.hpp"

#include "pyxconf/pages.hpp"

namespace pyxconf {

Backdrop::Backdrop(ConfState& state)
    : state_(state), saved_(textui::saveScreen(state.ui)), rows_(state.ui.screen.rows()) {}

void Backdrop::paint() const {
  textui::Ui& ui = state_.ui;
  if (ui.screen.rows() > rows_)
    textui::fillRect(ui, {rows_ + 1, 1, ui.screen.rows(), textui::Screen::kCols}, ' ', pageBackground(state_));
  textui::restoreScreen(ui, saved_);
}

}  // namespace pyxconf
