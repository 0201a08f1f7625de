#pragma once
// The configurator's one information page: fixed lines, in boxes or not,
// over a fresh frame or over the screen it opens on, until a key. A resize
// paints it again.
#include <string>
#include <vector>

#include "pyxconf/state.hpp"
#include "textui/types.hpp"

namespace pyxconf {

struct PageText {
  int row = 0;
  int col = 0;  // 0: centred on column 41
  std::string text;
  textui::Colours colours;
};

struct InformationPage {
  bool onFrame = true;  // false: it stands on the screen it opens on
  std::vector<textui::Rect> boxes;
  std::vector<PageText> lines;
  bool dropTypedKeys = false;  // keys typed before it are not its key
};

// The boxes and the lines, drawn on the screen as it stands.
void drawInformation(ConfState& state, const InformationPage& page);

// The page until a key; returns that key.
int showInformation(ConfState& state, const InformationPage& page);

}  // namespace pyxconf
