#pragma once
// What every configurator screen shares: its colours, its boxes and its
// message boxes, and the failure that ends a run with the files restored.
#include <string>
#include <string_view>

#include "pyxconf/state.hpp"
#include "textui/boxes.hpp"

namespace pyxconf {

inline constexpr textui::Colours kPageText{7, 0};   // lines of the pages
inline constexpr textui::Colours kBoxText{0, 7};    // lines inside a box
inline constexpr textui::Colours kFieldColours{15, 1};
inline constexpr textui::Colours kMessageColours{0, 7};

// A file could not be read or written: the run ends with this text shown
// and the files as they were before it.
struct ConfFailure {
  std::string text;
};

// A raised box inside the frame (nothing with blind support, where boxes
// would only be noise for a screen reader).
void drawBox(ConfState& state, textui::Rect rect);

// The configurator's message box: three rows lower than pyxlet's, without a
// background pattern, the screen put back however it ends; every negative
// mode number is a time (a key with blind support). Returns the key that
// ended it, 0 for a timed one.
int notice(ConfState& state, std::string_view text, textui::MessageMode mode = textui::MessageMode::anyKey());

// The 3-second message for a file name that does not exist.
void notFound(ConfState& state, std::string_view name);

// The DOS error text and number for an errno, for failure messages.
std::string errnoText(int error);

}  // namespace pyxconf
