#pragma once
// The manager's changes to the tag file: the duplicate check and append of a
// new line, and the removal and the move to the top of a line by its
// position. Every rewrite goes to a temporary file beside the tag file that
// replaces it only when it was written whole, so a failure at any write
// leaves the tag file as it was. Only when the file system has no room for
// that copy (ENOSPC, EDQUOT) is the change made in the file itself by
// shifting its bytes, every step checked. Copies stream in blocks; a tag
// file of any size costs a block of memory.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "pyxlet/tag_file.hpp"

namespace pyxlet {

// A text without its trailing blanks: how a tag line is written.
std::string_view withoutTrailingBlanks(std::string_view text);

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

// Removes the line at position/length (and its line end). 0 or errno.
int removeTagLine(std::string_view tagFile, const TagEntry& entry,
                  platform::FileOps ops = platform::FileOps::system());
// Removes it and appends the new text without trailing blanks + CR LF at the
// end, in one rewrite; entry receives the new position and length.
int replaceTagLine(std::string_view tagFile, TagEntry& entry, std::string_view text,
                   platform::FileOps ops = platform::FileOps::system());
// Puts the line at the very top of the file; the rest keep their order.
int moveTagLineToTop(std::string_view tagFile, const TagEntry& entry,
                     const std::function<void(int)>& progress,
                     platform::FileOps ops = platform::FileOps::system());
// The line at an entry's position as the file holds it (macros unexpanded).
std::optional<std::string> readTagLineAt(std::string_view tagFile, const TagEntry& entry);

}  // namespace pyxlet
