#pragma once
// The manager's changes to the tag file: the duplicate check and append of a
// new line, and the removal and the move to the top of a line by its
// position. Every rewrite goes to a temporary file beside the tag file that
// replaces it only when it was written whole, so a failure at any write
// leaves the tag file as it was. When the file system has no room for that
// copy the change is refused, with the room it needs. Copies stream in
// blocks; a tag file of any size costs a block of memory.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/text.hpp"
#include "pyxlet/tags/tag_file.hpp"

namespace pyxlet {

// The form in which two tag lines count as the same: upper case, outer
// blanks removed, then every one of  ,.:!?'-() and the double quote removed.
std::string dupKey(std::string_view text);

enum class AddResult { Added, Duplicate, Failed };
struct AddOutcome {
  AddResult result = AddResult::Failed;
  TagEntry entry;  // Added: the appended line's position and length
  int error = 0;   // Failed: errno
};
// The duplicate check over the whole file (lines shorter than the key are
// passed over without being normalised), then the append of the text
// without trailing blanks + CR LF. progress(cells) as the check goes on.
AddOutcome checkAndAdd(std::string_view tagFile, std::string_view text,
                       const std::function<void(int)>& progress,
                       platform::FileOps ops = platform::FileOps::system());

// The changes below work on an entry whose text is the line as the file
// holds it. Each first checks that the file still holds that line at the
// entry's position (a line starts there, and it is that text); when it does
// not, the file is left alone and the result is kTagLineNotThere.
inline constexpr int kTagLineNotThere = -1;

// Where a change took the line out of the file.
struct RemovedSpan {
  uint64_t at = 0;     // 1-based position of the first byte taken out
  uint64_t bytes = 0;  // the line and one line end
};

// What a rewrite tells besides its result.
struct RewriteReport {
  RemovedSpan removed;
  uint64_t copyBytes = 0;  // the size of the new file: the room its copy needs
};

// The results of a rewrite for which the file system had no room (space or
// quota): the tag file is as it was, and the report's copyBytes says how
// much room the change needs.
bool noRoomForCopy(int error);

// Removes the line at position/length (and its line end). 0, errno or
// kTagLineNotThere.
int removeTagLine(std::string_view tagFile, const TagEntry& entry,
                  platform::FileOps ops = platform::FileOps::system(), RewriteReport* report = nullptr);
// Removes it and appends the new text without trailing blanks + CR LF at the
// end, in one rewrite; entry receives the new position and length (and its
// text, trailing blanks removed).
int replaceTagLine(std::string_view tagFile, TagEntry& entry, std::string_view text,
                   platform::FileOps ops = platform::FileOps::system(), RewriteReport* report = nullptr);
// Puts the line at the very top of the file; the rest keep their order.
int moveTagLineToTop(std::string_view tagFile, const TagEntry& entry,
                     const std::function<void(int)>& progress,
                     platform::FileOps ops = platform::FileOps::system(), RewriteReport* report = nullptr);
// Whether the file holds the entry's text as a line at its position.
bool tagLineIsAt(std::string_view tagFile, const TagEntry& entry);
// The line at an entry's position as the file holds it (macros unexpanded).
std::optional<std::string> readTagLineAt(std::string_view tagFile, const TagEntry& entry);

}  // namespace pyxlet
