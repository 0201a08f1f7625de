#pragma once
// The PYXLET.HLP format, shared by the help compiler and the viewer. No I/O
// and no UI here: records, topic texts and links as bytes.
//
// The file starts with an index of 14-byte records (name in 8 bytes, 32-bit
// little-endian position counted from 1, 16-bit little-endian length), the
// first one named "&PYX_420", ended by a record named with eight spaces.
// Topic texts are CR LF lines in which a byte 2..9 stands for that many blanks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet::helpfmt {

inline constexpr std::string_view kSignature = "&PYX_420";
inline constexpr std::size_t kRecordSize = 14;
inline constexpr std::size_t kNameSize = 8;
inline constexpr std::string_view kEndName = "        ";
inline constexpr int kPageLines = 19;
inline constexpr int kMaxLinksPerPage = 25;
inline constexpr int kMaxTopicLines = 266;
inline constexpr int kLineWidth = 69;  // columns of text the window shows
inline constexpr std::string_view kMoreLink = "MORE...";
inline constexpr std::string_view kBackLink = "BACK...";
// The topics the viewer can be opened on: every help file must have them.
inline constexpr std::string_view kStartTopics[] = {"MENU1", "MENU2", "MAIN"};

struct IndexRecord {
  std::string name;        // 8 characters as stored
  uint32_t position = 0;   // 1-based byte number of the topic text
  uint16_t length = 0;     // bytes of topic text
};

// The lines of a text; a line ends at CR LF, a lone LF or a lone CR. With
// keepTail, text after the last line end is a line too; without, it is dropped.
std::vector<std::string_view> splitLines(std::string_view text, bool keepTail);

// Upper-cased and cut or padded with spaces to eight characters: the form in
// which topic names are stored and compared.
std::string topicKey(std::string_view name);

// One record from its 14 bytes (the caller guarantees the size).
IndexRecord decodeRecord(const unsigned char* bytes);
std::string encodeRecord(std::string_view name, uint32_t position, uint16_t length);

// Each run of 2 to 9 blanks becomes the byte of its length; longer runs are
// packed nine at a time, a single blank left over stays a blank.
std::string packBlanks(std::string_view line);
// Each byte 2..9 becomes that many blanks.
std::string unpackBlanks(std::string_view line);

// The lines of a topic text, blanks expanded. A line ends at CR LF (a lone LF
// or CR is taken as a line end too); text after the last line end is not part
// of the topic.
std::vector<std::string> splitTopic(std::string_view text);

// Page starts are lines 1, 20, 39, ...: the first line of the page holding a line.
constexpr int pageStart(int line) { return line - (line - 1) % kPageLines; }

struct Link {
  std::size_t open = 0;   // 0-based position of "<" in the line
  std::size_t close = 0;  // 0-based position of the matching ">"
  std::string text;       // between the brackets, as written
  std::string target() const { return topicKey(text); }
  bool isMore() const;
  bool isBack() const;
};

// Every "<...>" of a line: a "<" and the next ">" after it.
std::vector<Link> findLinks(std::string_view line);

struct Topic {
  std::string name;                // up to 8 characters
  std::vector<std::string> lines;  // plain text, blanks not packed
};

// The whole help file. Nothing (and why in error) when a line holds a byte
// that the reader would misread (2 to 9, CR, LF), a topic text is over 65535
// bytes once packed, or the file would pass the 32-bit positions.
std::optional<std::string> buildHelpFile(const std::vector<Topic>& topics, std::string& error);

}  // namespace pyxlet::helpfmt
