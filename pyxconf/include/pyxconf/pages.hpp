#pragma once
// The configurator's pages: the frame every page stands in, and the fixed
// pages of text (welcome, closing) that wait for one key.
#include <span>
#include <string_view>

#include "pyxconf/state.hpp"
#include "textui/types.hpp"

namespace pyxconf {

struct PageLine {
  int row = 0;
  int col = 0;  // 0: centred on column 41
  std::string_view text;
};

// The two welcome pages and the closing page, as data.
std::span<const PageLine> welcomePage1();
std::span<const PageLine> welcomePage2();
std::span<const PageLine> closingPage();

// Column at which a centred text starts.
int centredColumn(std::string_view text);

// The colours a page is cleared to: grey on blue in the frame, grey on black
// without one.
textui::Colours pageBackground(const ConfState& state);

// Clears the screen to the page colours, draws the frame (colour screens
// without blind support) and the title.
void drawFrame(ConfState& state);

// The frame with the page's lines; returns the key that ended the wait.
int showPage(ConfState& state, std::span<const PageLine> lines);

// A welcome page: Esc ends the run at once (nothing was changed).
void welcome(ConfState& state, std::span<const PageLine> lines);

}  // namespace pyxconf
