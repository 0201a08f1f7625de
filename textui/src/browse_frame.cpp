/*
 * Draws a framed window without title or footer, then browses the file over it and returns the
 * browser's status.
 */
#include "textui/boxes.hpp"
#include "textui/browse.hpp"
#include "textui/dialog.hpp"

namespace textui {

platform::Status browseInFrame(Ui& ui, std::string_view fileName, Rect frameRect, int frameBackground,
                  const BrowseView& view) {
  ScreenScope scope(ui);
  frame(ui, frameRect, frameBackground, "", "");
  return browse(ui, fileName, view);
}

}  // namespace textui
