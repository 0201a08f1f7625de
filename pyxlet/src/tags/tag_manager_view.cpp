/*
 * Draws the manager's screen and keeps the page of entries behind it. Each entry is held twice
 * under the same index: as shown, with macros replaced, and as the file has it, so that commands
 * changing the file never work from the replaced text. Loading a page fills both and resets the
 * pick list, which asks for its text through a callback into the view. A full repaint draws the
 * frames once, then the quoted line, title, entries and legend, in an order that matters because
 * some parts share rows.
 */
#include "tag_manager_view.hpp"

#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/macros.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"
#include "textui/boxes.hpp"
#include "textui/keys.hpp"

namespace pyxlet::tag_manager {
namespace {

using textui::Colours;
using textui::Rect;

// Rows 8 to 17 and columns 6 to 75, which is ten entries of 70 cells.
constexpr Rect kEntryWindow{kFirstEntryRow, kEntryLeft, kFirstEntryRow + 9, kEntryRight};

// A file name as the title shows it: without its directory, upper case.
std::string titleName(std::string_view name) {
  const size_t cut = name.find_last_of("/\\");
  // Both kinds of slash end a directory, so "tags/my.tag" gives "MY.TAG"; a name without one is
  // taken whole.
  return platform::upperAscii(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

}  // namespace

bool answeredYes(int k) { return k == 'Y' || k == 'y' || k == textui::key::Enter; }

View::View(bool scheme)
    : colourScheme(scheme),
      list(textui::PickLayout{kEntryWindow, 0, 0, false},
           textui::PickColours{kText, scheme ? Colours{0, 11} : Colours{7, 0}, kText}, 0) {
  list.paging = textui::PickPaging::Ends;
  list.wrap = true;
  // The leading blank and 69 characters fill the 70 cells of the window. The callback captures
  // this, so a View has to stay where it was constructed: the list of a copy would still read the
  // first one's entries.
  list.entryText = [this](int index) {
    return " " + entries[static_cast<size_t>(index)].text.substr(0, kEntryWidth);
  };
}

textui::LegendColours View::legendColours() const {
  return textui::LegendColours{kText, kBright, colourScheme ? Colours{15, 4} : Colours{15, 0}};
}

namespace {

std::string shownText(const RunState& state, const TagEntry& entry) {
  std::string text = entry.text;
  // Lines of a file have 1-based positions; 0 marks a message put in the list, which is shown as
  // it stands.
  if (entry.position != 0) replaceForPageDisplay(text, runMacroValues(state));
  return text;
}

}  // namespace

void setEntries(View& view, const RunState& state, std::vector<TagEntry> entries, PageKind kind) {
  view.stored.clear();
  for (TagEntry& e : entries) {
    // The file text has to be saved before the next statement overwrites it with the shown text.
    view.stored.push_back(e.text);
    e.text = shownText(state, e);
  }
  view.entries = std::move(entries);
  view.kind = kind;
  // The list's callback indexes entries without a check, so the count must follow every change in
  // their number.
  view.list.setCount(static_cast<int>(view.entries.size()));
  view.list.place(0, 0);
}

void setEntry(View& view, const RunState& state, size_t index, TagEntry entry) {
  // An index past the page is ignored here, while fileEntry throws for one.
  if (index >= view.entries.size()) return;
  view.stored[index] = entry.text;
  entry.text = shownText(state, entry);
  view.entries[index] = std::move(entry);
}

TagEntry fileEntry(const View& view, size_t index) {
  TagEntry entry = view.entries.at(index);
  entry.text = view.stored.at(index);
  return entry;
}

void drawFrames(textui::Ui& ui) {
  textui::frame(ui, Rect{1, 3, 5, 78}, 7, "", "");
  textui::frame(ui, Rect{6, 3, 25, 78}, 7, "", "");
  // Row 18 closes the entry area and row 19 opens the legend area, each edge running from column 5
  // to 76 in two colours.
  textui::printAt(ui, 18, 5, "\xC8", kText);
  textui::printAt(ui, 18, 6, std::string(70, '\xCD') + "\xBC", kBright);
  textui::printAt(ui, 19, 5, "\xD6" + std::string(70, '\xC4'), kText);
  textui::printAt(ui, 19, 76, "\xB7", kBright);
}

}  // namespace pyxlet::tag_manager

namespace pyxlet {

MacroValues runMacroValues(const RunState& state) {
  const MessageData& m = state.message;
  const GeneralSettings& g = state.settings.general;
  // The values are matched by place, so their order must follow the members of MacroValues.
  return MacroValues{m.addressee, m.firstName, m.lastName, m.subject, g.yourHomePage,
                     g.yourInternet, g.yourFido, g.yourTown, g.yourName};
}

std::string tagManagerTitle(const RunState& state, const std::string& tagFile) {
  const Section& section = state.section();
  const std::string tag = tagFile.empty() ? "(No Tag)" : tag_manager::titleName(tagFile);
  // This part goes by the section's signature switch, whereas the tag and dates parts go by
  // whether a name is set.
  const std::string sig = section.signature ? tag_manager::titleName(section.sigFile) : "(No Sig)";
  const std::string dates = section.datesFile.empty() ? "(No Date)" : tag_manager::titleName(section.datesFile);
  return "\xB3 Pyxlet " + state.version + " \xB3 " + tag + " \xB3 " + sig + " \xB3 " + dates + " \xB3";
}

}  // namespace pyxlet

namespace pyxlet::tag_manager {

void drawTitle(textui::Ui& ui, const RunState& state, const View& view) {
  const std::string title = tagManagerTitle(state, view.tagFile);
  // Centres the title: one of 40 characters starts at column 21 and ends at 60.
  const int col = 41 - static_cast<int>(title.size()) / 2;
  // Without a quoted tag line the title takes its row; otherwise it moves up onto the frame's top
  // edge.
  if (state.message.quotedTag.empty())
    textui::printAt(ui, kQuotedRow, col, title, kText);
  else
    textui::printAt(ui, 1, col, title, view.colourScheme ? Colours{15, 4} : kText);
}

void drawQuoted(textui::Ui& ui, const RunState& state) {
  textui::fillRect(ui, Rect{kQuotedRow, 6, kQuotedRow, 75}, ' ', kText);
  const std::string& quoted = state.message.quotedTag;
  if (!quoted.empty()) textui::printAt(ui, kQuotedRow, kQuotedCol, quoted.substr(0, kEntryWidth), kText);
}

void drawEntries(textui::Ui& ui, const View& view) { view.list.draw(ui, true); }

void drawMore(textui::Ui& ui, const View& view) {
  // A full page means the search stopped for lack of room, so there may be more hits, though the
  // last one may also have been the file's last.
  const bool more = view.searchActive && view.entries.size() == kManagerPageSize;
  // Stands beside the Find legend and keeps the colours already there; four blanks wipe an earlier
  // "more".
  textui::printAt(ui, kLegendTop, 29, more ? "more" : "    ", Colours{textui::kKeep, textui::kKeep});
}

void drawLegend(textui::Ui& ui, const RunState& state, View& view) {
  textui::fillRect(ui, Rect{kLegendTop, 6, kLegendBottom, 75}, ' ', kText);
  textui::drawLegends(ui, tagManagerKeys(!state.message.quotedTag.empty()), view.legendColours());
  view.hover.reset();
  // Comes last, since the fill above wiped the word and it takes its colours from the legend just
  // drawn.
  drawMore(ui, view);
}

void drawBar(textui::Ui& ui, int cells, char done) {
  textui::printAt(ui, kBarRow, kBarLeft, " " + barCells(cells, done) + " ", kBright);
}

void clearBar(textui::Ui& ui) {
  // Covers the same cells as drawBar, both blanks included, and with them a title drawn at column
  // 36.
  textui::printAt(ui, kBarRow, kBarLeft, std::string(kBarCells + 2, '\xDC'), kBright);
}

void drawBarTitle(textui::Ui& ui, std::string_view title) {
  textui::printAt(ui, kBarRow, kTitleCol, title, kBright);
}

void drawAll(textui::Ui& ui, const RunState& state, View& view) {
  // Clearing the screen wipes everything, so it happens only with the frames; resetting
  // framesDrawn brings both back at the next call.
  if (!view.framesDrawn) {
    textui::setColour(ui, Colours{7, 0});
    textui::clearScreen(ui);
    drawFrames(ui);
    view.framesDrawn = true;
  }
  // Must come before the title: it blanks row 3, where the title stands when there is no quoted
  // line.
  drawQuoted(ui, state);
  drawTitle(ui, state, view);
  drawEntries(ui, view);
  drawLegend(ui, state, view);
}

}  // namespace pyxlet::tag_manager
