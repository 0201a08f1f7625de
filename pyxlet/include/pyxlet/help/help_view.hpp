#pragma once
// The state of one help viewer session and the drawing and mouse work on it.
#include <string>
#include <vector>

#include "pyxlet/help_format.hpp"
#include "textui/key_table.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

// Screen geometry of the viewer window.
inline constexpr int kHelpTextTop = 3;
inline constexpr int kHelpTextLeft = 7;
inline constexpr int kHelpKeyBarRow = 23;
inline constexpr int kHelpTextFg = 0, kHelpTextBg = 7;
inline constexpr int kHelpLinkFg = 15, kHelpLinkBg = 7;

// What the viewer's keys do.
enum class HelpAction {
  Leave,
  Home,
  LastLink,
  NextLink,
  PreviousLink,
  NextPage,
  StepBack,
  Follow,
  Print
};

// The viewer's keys, with the key bar of row 23 and its two mouse cells
// ("[P]-Print Topic" and "[Home]-Main").
textui::KeyTable<HelpAction> helpKeys();

struct PageLink {
  int row = 0;       // screen row
  int openCol = 0;   // column of "<"
  int closeCol = 0;  // column of ">"
  helpfmt::Link link;
};

struct HistoryEntry {
  std::string topic;  // eight-character key
  int firstLine = 1;
  bool operator==(const HistoryEntry&) const = default;
};

struct HelpView {
  std::string topic;               // key of the topic shown
  std::vector<std::string> lines;  // its lines, blanks expanded
  int firstLine = 1;               // first line of the page shown
  std::vector<PageLink> links;     // links of the page, at most 25
  int selected = 0;                // index into links
  int mouseLit = -1;               // link the mouse last lit, -1 none
  textui::LegendHover keyBarHover;  // the key bar's cell under the pointer
  std::vector<HistoryEntry> history;
  int selectedFg = 0, selectedBg = 11;
};

// Frame, separator and key bar; picks the selected-link colours.
void drawHelpWindow(textui::Ui& ui, HelpView& view, bool colourSetting);
// The key bar's colours: plain text, the lit cell in the selected colours.
textui::LegendColours helpKeyBarColours(const HelpView& view);
// The page's lines and links (a 26th link stops the page with a notice).
void drawHelpPage(textui::Ui& ui, HelpView& view);
void colourLink(textui::Ui& ui, const PageLink& link, int fg, int bg);
// The idle work of WaitKey context 3: the link under the pointer becomes the
// selected one, the key bar's mouse targets light up under the pointer.
void helpMouse(textui::Ui& ui, HelpView& view);

}  // namespace pyxlet
