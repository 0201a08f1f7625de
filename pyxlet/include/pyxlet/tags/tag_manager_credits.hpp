#pragma once
// The tag line manager's credits (F10): name plates drift over the screen
// until a key gathers them into three rows of three; the next key ends it.
#include "textui/ui.hpp"

namespace pyxlet {

// The screen under the credits comes back afterwards; a resize paints them
// again on the new rows.
void creditsScreen(textui::Ui& ui);

}  // namespace pyxlet
