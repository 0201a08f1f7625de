#pragma once
// The help viewer: PYXLET.HLP as a hypertext of 19-line pages in a framed
// window, with links, a history, mouse support and printing.
#include <string>

#include "textui/ui.hpp"

namespace pyxlet {

struct HelpOptions {
  std::string fileName;       // full name of PYXLET.HLP (normally in the program directory)
  bool colourSetting = true;  // COLOR=YES
  std::string printer;        // PRINTER= as set; empty means "PRN"
};

// Start topics: 1 "MENU1", 2 "MENU2", 3 (and anything else) "MAIN".
enum HelpStart : int { kHelpMenu1 = 1, kHelpMenu2 = 2, kHelpMain = 3 };

struct HelpView;

// Saves the screen, runs the viewer until the user leaves it, restores the
// screen. A print target that cannot be opened or written is reported as a
// printer that is not ready, and the viewer goes on. endState, when given,
// receives where the user left (topic, page, history).
void help(textui::Ui& ui, const HelpOptions& options, int startTopic,
          HelpView* endState = nullptr);

// The name of the help file in a program directory ending in "/".
std::string helpFileName(const std::string& programDirectory);

}  // namespace pyxlet
