#pragma once
// The directory box: a panel with the files of a directory that match a
// pattern, its subdirectories, a "Selected" line and a quick search field.
// The box walks the directories itself and gives back one file name with its
// full path, or nothing. It never changes the process's working directory.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.hpp"
#include "textui/ui.hpp"

namespace textui {

// The listing pattern: only the extension counts ("TAGS.TXT" lists "*.TXT");
// a pattern without "." lists every file ("*.*").
std::string dirPattern(std::string_view pattern);

struct DirListing {
  std::vector<std::string> files;  // names of the matching plain files (links followed)
  std::vector<std::string> dirs;   // ".." (except at "/") and the subdirectories
  int error = 0;                   // errno when the directory could not be read
};
// Reads a directory through ops; names beginning with "." are left out. Both
// lists come sorted.
DirListing readDirectory(const std::string& path, std::string_view pattern,
                         const platform::DirectoryOps& ops = platform::DirectoryOps::system());

// Sorts names by character code (their bytes, unsigned): capitals before
// small letters, ".." where its characters put it.
void sortDirEntries(std::vector<std::string>& names);

// A name (screen bytes) cut to width cells so that the cut shows: the start
// of the name, a "~" where characters were left out, and the end, which is
// the extension when it takes at most half the room ("a-very-~.txt",
// "a-long-~name"). The mark is the one short DOS names carry, so it reads
// as "shortened" and shows on every terminal. A name that fits stays whole.
std::string shortenedName(std::string_view name, size_t width);

// The quick search: typed is added (upper-cased) to search, and bar (0-based)
// goes to the first entry that begins with the text, without regard to case.
// False when none does: the bar then goes one back from the first entry not
// below the text (or to the last entry), the text is cleared and the caller
// beeps.
bool qSrch(const std::vector<std::string>& list, std::string& search, int& bar, int typed);

// What a caller may add to the box.
struct DirBoxOptions {
  // Paints the screen under the box each time the box is drawn whole (on
  // entry, in another directory, after a resize), so that rows a resize
  // adds show it too.
  std::function<void(Ui&)> drawUnder;
  // Whether a chosen file is refused; the caller tells why itself. The box
  // then starts again in its first directory.
  std::function<bool(Ui&, const std::string& file)> refuses;
  // The calls that read a directory, replaceable so that a test can make one
  // refuse (as root, no permission bits do).
  platform::DirectoryOps directoryOps = platform::DirectoryOps::system();
};

// Runs the box from the directory start (the working directory when empty)
// until a file is chosen or the user leaves; the screen under the box is
// saved and restored. A resize of the terminal draws the box again, fitted
// to the new rows as on entry. Returns the file's full name or "".
std::string showDir(Ui& ui, std::string_view pattern, int top, int left, int bottom,
                    std::string_view start = {}, const DirBoxOptions& options = {});

// The file chooser of the programs: the box at rows 2 to 24, column 21,
// starting in the program directory (or startDirectory). pattern is replaced
// by the chosen name, or "".
void dir(Ui& ui, std::string& pattern);
void dir(Ui& ui, std::string& pattern, std::string_view startDirectory,
         const DirBoxOptions& options = {});

}  // namespace textui
