#pragma once
// Tag files (one bare tag line per non-empty line) and the automatic tag
// line: finding the tag file of a section, the first page and the random
// page of the manager, and the exact bytes in which a chosen tag line is
// appended to the reply. A tag file may be of any size: the pages read only
// the lines they take, by positioned reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/text/macros.hpp"

namespace pyxlet {

inline constexpr std::string_view kDefaultTagFile = "PYXLET.TAG";
inline constexpr std::string_view kTagFileEmpty = "Tag Line File is empty...";
inline constexpr std::string_view kNoTagLineFound = "BEEP - No Tagline Found...";
inline constexpr std::string_view kTagFileNotFound = " not found!";  // after the full name

// Longest line taken as a tag line (its length is held in 16 bits); a longer
// line is passed over like an empty one.
inline constexpr size_t kMaxTagLineLength = 65535;

// A tag line of a page: its text, the 1-based byte position of its first
// character in the file and its length (position 0: the "no tag line" entry).
struct TagEntry {
  std::string text;
  uint64_t position = 0;
  uint16_t length = 0;
  bool operator==(const TagEntry&) const = default;
};

// The full name of the tag file that TAGFILE= names: "PYXLET.TAG" when the
// value is empty or blank, ".TAG" appended when it has no ".", the program
// directory (ending in a separator) in front when it has no separator.
std::string resolveTagFile(std::string_view tagFileSetting, std::string_view programDirectory);

struct FirstPage {
  // The first ten tag lines in file order, or the single "no tag line" entry.
  std::vector<TagEntry> entries;
  bool emptyFile = false;     // 0 bytes: the caller shows kTagFileEmpty
  bool more = false;          // the file goes on after the tenth tag line
  uint64_t restPosition = 0;  // 1-based position of the line that follows it
};

// Nothing (errno set) when the file cannot be opened.
std::optional<FirstPage> readFirstPage(std::string_view fileName);

// A value uniform in [0, 1) (53 bits).
double uniformUnit(platform::Random& random);

// Up to ten different tag lines picked at random positions (a line's chance
// is its length plus its line end, in 101 tries); with autoTag the first one
// taken ends the pick. A position in the last two bytes of the file, or just
// past its end, takes the first line. Nothing (errno set) when the file
// cannot be opened.
std::optional<std::vector<TagEntry>> randomPage(std::string_view fileName, platform::Random& random,
                                                bool autoTag);

// The line that the random position p (1 .. size + 1) takes, as the random
// page takes it: its text may be empty (a line that is not taken). Nothing
// when the file cannot be read or the line is too long.
std::optional<TagEntry> tagLineAtPosition(std::string_view fileName, uint64_t p);

// The bytes the automatic choice appends: ".!. " + tag line + line end
// through expandMacros, then one more line end (an empty line follows). The
// high-character transliteration is not applied on this path.
std::string automaticTagLineText(std::string_view tagLine, ExpandContext& context);

// The bytes a tag line chosen in the manager appends: ".!. " + tag line
// through expandMacros and HighAscii, then a line end.
std::string chosenTagLineText(std::string_view tagLine, ExpandContext& context, bool highAsciiAllowed,
                              std::string_view highBit);

// Appends bytes to the message file (created when missing); 0, or the errno
// of the failure.
int appendToMessage(std::string_view messageFile, std::string_view bytes);

}  // namespace pyxlet
