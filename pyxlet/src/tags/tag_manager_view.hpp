#pragma once
// The manager's screen: its state while it runs and the drawing of every
// part of it (frames, title, quoted tag line, row 6 bars, entries, legend).
#include <string>
#include <vector>

#include "pyxlet/run/run_state.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_manager.hpp"
#include "textui/key_table.hpp"
#include "textui/line_edit.hpp"
#include "textui/pick_list.hpp"

namespace pyxlet::tag_manager {

inline constexpr int kFirstEntryRow = 8;
inline constexpr int kEntryLeft = 6, kEntryRight = 75;
inline constexpr int kEntryWidth = 69;
inline constexpr int kBarRow = 6, kBarLeft = 14;
inline constexpr int kTitleCol = 36;
inline constexpr int kQuotedRow = 3, kQuotedCol = 7;
inline constexpr int kLegendTop = 20, kLegendBottom = 23;
inline constexpr textui::Colours kText{0, 7};
inline constexpr textui::Colours kBright{15, 7};
inline constexpr std::string_view kRandomTitle = " Random ";
inline constexpr std::string_view kTopTenTitle = " Top 10 ";

// Where the shown page came from, which says how it is read again after a
// change of the file: a page read from a position (Home, arrows, End), the
// Top 10 or the whole of a small file, a random pick, or a search.
enum class PageKind { Loaded, Top, Random, Found };

struct View {
  explicit View(bool colourScheme);
  bool colourScheme;  // COLOR=YES on a colour display
  std::string tagFile;
  uint64_t fileLength = 0;
  std::vector<TagEntry> entries;  // as shown: page display replacement applied
  std::vector<std::string> stored;  // each entry's line as the file holds it
  PageKind kind = PageKind::Top;
  uint64_t restStart = 1;
  uint64_t pageStart = 0;
  uint64_t next = 1;
  bool searchActive = false;
  bool framesDrawn = false;
  textui::PickList list;
  textui::LegendHover hover;
  int lastRow() const { return 7 + static_cast<int>(entries.size()); }
  textui::LegendColours legendColours() const;
};

// Y, y and Enter answer a "Y/n" question with yes.
bool answeredYes(int key);

// Puts entries read from the file into the view: their file text is kept
// beside the text shown, which has the page display replacement applied.
void setEntries(View& view, const RunState& state, std::vector<TagEntry> entries, PageKind kind);
// Entry index of the page becomes the file's line `entry` (its file text).
void setEntry(View& view, const RunState& state, size_t index, TagEntry entry);
// The entry at index as the file holds it, for the commands that change the file.
TagEntry fileEntry(const View& view, size_t index);

void drawFrames(textui::Ui& ui);
void drawTitle(textui::Ui& ui, const RunState& state, const View& view);
void drawQuoted(textui::Ui& ui, const RunState& state);
void drawEntries(textui::Ui& ui, const View& view);
void drawLegend(textui::Ui& ui, const RunState& state, View& view);
void drawMore(textui::Ui& ui, const View& view);
// Row 6: a blank, 50 cells, a blank from column 14.
void drawBar(textui::Ui& ui, int cells, char done);
void clearBar(textui::Ui& ui);
void drawBarTitle(textui::Ui& ui, std::string_view title);
// What the editing commands work on.
struct Session {
  RunState& state;
  View& view;
  TagManagerMemory& memory;
  textui::LineEditRun& edit;
};
// What the manager does after a command.
enum class After { Stay, StartOver };
// The first page of the file (the Top 10, or the whole of a small file) with
// the rest start it gives.
void readTopPage(Session& session);
// A line that E changed: the page entry and the line's new place.
struct EditedLine {
  size_t index = 0;
  TagEntry entry;  // the line as the file now holds it
  RemovedSpan removed;
};
// The shown page read again after a change of the file, or after the file
// was found changed (edited null); false when it cannot be, and the manager
// starts over.
bool readPageAgain(Session& session, const EditedLine* edited);

After addLine(Session& session);
After stealLine(Session& session);
After editLine(Session& session);
After deleteLine(Session& session);
After moveLineUp(Session& session);

// Everything, for the start and for a repaint.
void drawAll(textui::Ui& ui, const RunState& state, View& view);

}  // namespace pyxlet::tag_manager
