#pragma once
// The drawing vocabulary of every screen: background, raised panel, framed
// window, line boxes of twelve styles, entry boxes and the message box.
#include <string_view>

#include "textui/ui.hpp"

namespace textui {

void drawBackground(Ui& ui);
void bigBox(Ui& ui, int top, int left, int bottom, int right, int bg);
void frame(Ui& ui, int top, int left, int bottom, int right, int fg, int bg,
           std::string_view title, std::string_view footer);
void box(Ui& ui, int top, int left, int bottom, int right, int fg, int bg, int style,
         std::string_view title, bool shadow);
void entryBox(Ui& ui, int top, int left, int bottom, int right, int fg, int bg,
              std::string_view title);

// The message box: text lines separated by "|"; mode as documented (0 adds
// "Press any key...", >= 1 waits, -98/-99 return at once, other negatives wait
// that many seconds); the key is returned in mode.
void message(Ui& ui, std::string_view text, int& mode, bool save);
// The configurator's variant: three rows lower, always saves and restores,
// no background, its own colours.
void messageConf(Ui& ui, std::string_view text, int& mode, int fg, int bg);

void creditsScreen(Ui& ui);

}  // namespace textui
