#pragma once
// The tag line manager: a full-screen browser over the tag file in which the
// user pages through ten tag lines at a time, searches, switches tag file and
// signature, edits the file, and chooses a tag line (Enter) or none (Escape).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/run/run_state.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "textui/key_table.hpp"

namespace pyxlet {

// What the manager's keys do.
enum class TagAction {
  Help, Sort, Log, Shell, Credits, Find, Load, Add, Steal, TopTen, Edit, Delete, View,
  MoveUp, Cancel, Signature, None, Choose, First, Previous, Next, Last, Random, Bar,
};

// The key legend of rows 20 to 23 with its 14-column mouse cells; showSteal
// false: the steal cell reads "S-Show" (the message has no quoted tag line).
textui::KeyTable<TagAction> tagManagerKeys(bool showSteal);

// What outlives one opening of the manager within the run.
struct TagManagerMemory {
  std::string search;         // the last search text
  uint64_t findPosition = 1;  // where the next search with that text goes on
  size_t stealIndex = 0;      // message line the steal dialog shows; 0 before the first steal
};

// The page TagLine opens the manager with.
struct TagManagerStart {
  std::string tagFile;            // full name
  std::vector<TagEntry> page;     // the random page, or the first page of a small file
  bool randomPage = false;        // " Random " stands on row 6
  uint64_t restStart = 1;         // just after the tenth tag line; 1 for a small file
};

// Work the manager calls that other units do.
struct TagManagerHooks {
  // F2: the sort of the tag file in use, in the frame the manager drew;
  // unset, the tag file sort itself.
  std::function<void(RunState&, const std::string& tagFile)> sortTagFile;
  platform::Random* random = nullptr;  // TAB; none: a fixed seed
};

struct TagManagerChoice {
  std::optional<std::string> tagLine;  // Enter: the chosen line as the page shows it
  std::string tagFile;                 // the tag file in use when the manager ended
};

// Runs the manager until Enter or Escape (C ends the run through the cancel
// path). Leaves the signature and the writing of the line to the caller, and
// the trace element to TagLine, of which the manager is a part.
TagManagerChoice runTagManager(RunState& state, const TagManagerStart& start, TagManagerMemory& memory,
                               const TagManagerHooks& hooks);

// What the @-macros of tag lines stand for in this run.
MacroValues runMacroValues(const RunState& state);

// The title line: "│ Pyxlet 4.2 │ TAG │ SIG │ DATES │" with the names in
// upper case and without directories.
std::string tagManagerTitle(const RunState& state, const std::string& tagFile);

// Enter's check: every part between "/N" marks of a line longer than 75
// characters fits in 75.
bool tagFits(std::string_view text);

}  // namespace pyxlet
