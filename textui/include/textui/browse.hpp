#pragma once
// The text browser: a read-only view of a file of any size inside a
// rectangle of the screen, with line, page and sideways scrolling and an
// optional title line. The file is read through a sliding window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/result.hpp"
#include "textui/ui.hpp"

namespace textui {

struct BrowseView {
  // A bottom at or below the screen's last row stands for the last row and
  // follows it when the terminal is resized; the area never reaches below the
  // rows the terminal shows.
  Rect area{1, 1, Screen::kMaxRows, 80};
  int textAttr = 0;    // 0: the attribute of the current colours
  int titlePos = 0;    // > 0 title on the first row, < 0 on the last, 0 none
  int titleAttr = 0;   // 0: the inverse of the text attribute
  int tabWidth = 0;    // sideways step of Tab and Ctrl+Right; 0 means 8
  bool sevenBit = false;  // every byte shown with its top bit cleared
  // After a resize of the terminal: paints the screen around the view
  // before the view is drawn again. None: only the view is drawn.
  std::function<void(Ui&)> behind = {};
};

// Shows the file until Enter or Esc, then puts back the colours and the
// cursor. A failure carries the errno when the file cannot be opened
// (nothing is drawn then; the caller reports it).
platform::Status browse(Ui& ui, std::string_view fileName, const BrowseView& view);

// browse() inside a framed window (frame() with the given background, no
// title or footer), with the whole screen state saved before and put back
// after, so that the caller's screen is as it was.
platform::Status browseInFrame(Ui& ui, std::string_view fileName, Rect frameRect, int frameBackground,
                  const BrowseView& view);

// The default title attribute: the text attribute in inverse colours, by the
// display kind and the blink state.
uint8_t inverseTitleAttribute(uint8_t textAttr, bool colourDisplay, bool blink);

// The title text: one space and the file name without its directory, padded
// with spaces to 48 characters.
std::string browseTitle(std::string_view fileName);

}  // namespace textui
