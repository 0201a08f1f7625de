#pragma once
// The help compiler's front end: the manual's source text into topics, and
// the checks that keep every topic showable by the viewer.
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/help_format.hpp"

namespace pyxlet::helpfmt {

// The header line that starts a topic in a one-file manual: ".TOPIC NAME".
inline constexpr std::string_view kTopicHeader = ".TOPIC ";

// The lines of one topic's source: LF, CR LF or CR line ends; tabs expanded
// to stops of eight. Problems (control characters, bytes outside ASCII) are
// added to errors, prefixed with the topic name and line number.
std::vector<std::string> sourceLines(std::string_view name, std::string_view text,
                                     std::vector<std::string>& errors);

// A source line of its own that ends a page: the topic is padded with blank
// lines to the next page start (lines 1, 20, 39, ...).
inline constexpr std::string_view kPageBreak = ".PAGE";

// Applies the page breaks of a topic. Text that runs past the end of its
// page before the break is an error (the page would spill over).
std::vector<std::string> layoutPages(std::string_view name, const std::vector<std::string>& lines,
                                     std::vector<std::string>& errors);

// A one-file manual: each ".TOPIC NAME" line starts a topic; text before the
// first header is an error unless blank.
std::vector<Topic> splitManual(std::string_view text, std::vector<std::string>& errors);

// Reads a manual from a directory (every *.txt file is a topic named after
// the file, upper-cased) or from one file with topic headers, page breaks
// applied. Topics come out sorted by name.
std::vector<Topic> readManual(const std::string& path, std::vector<std::string>& errors);

// Everything that would make a topic fail in the viewer: bad or repeated
// names, a missing start topic (MAIN, MENU1, MENU2), lines wider than the window, more than 266 lines, more than 25
// links on a page, links to topics that do not exist. One message per fault,
// naming the topic (and the link).
std::vector<std::string> checkTopics(const std::vector<Topic>& topics);

}  // namespace pyxlet::helpfmt
