/*
 * Turns a frame into golden file text, reads such text back, and compares the two. check() ties
 * this together: it normally reads the golden file, passes it through parse() and compare(), and
 * writes the rendered frame to the actual directory when the golden file is missing or differs. In
 * update mode it rewrites the golden file instead and keeps that file's own comment. render() and
 * parse() must agree on the format, and both lean on describeAttribute(), so a change of wording
 * there makes existing files malformed. Failures travel as strings, empty for a pass, until
 * expectAt() reports them to the test framework.
 */
#include "textui/golden.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "textui/cp437.hpp"

namespace textui::golden {

namespace {

// Indexed by colour number, with the bright colours from 8 on. The names are part of the golden
// files, and parse() compares them exactly.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",     "blue",        "green",      "cyan",       "red",       "magenta",
    "brown",     "light grey",  "dark grey",  "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",   "white"};

// Characters that name attributes, in the order a rendered file uses them:
// plain ASCII first, then Greek and Cyrillic letters for crowded screens.
// "|" and "#" are left out: they frame rows and start comments.
const std::vector<std::string>& legendCharacters() {
  // Built once, on first use. The order decides which character render() gives to each new
  // attribute, so a change here alters rewritten files, while old ones still parse by their own
  // legend.
  static const std::vector<std::string> chars = [] {
    std::vector<std::string> out;
    for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
    for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) out.emplace_back(1, c);
    for (char c : std::string_view("!$%&()*+,-./:;<=>?@[]^_{}~")) out.emplace_back(1, c);
    auto addRange = [&out](char32_t from, char32_t to) {
      for (char32_t u = from; u <= to; ++u) {
        if (u == 0x3A2) continue;  // no capital final sigma
        std::string s;
        // Two-byte UTF-8, which is enough for every range added below. Greek alpha, 3B1 hex, gives
        // the bytes CE and B1.
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
        out.push_back(s);
      }
    };
    addRange(0x3B1, 0x3C9);  // Greek small letters
    addRange(0x391, 0x3A9);  // Greek capitals
    addRange(0x430, 0x44F);  // Cyrillic small letters
    addRange(0x410, 0x42F);  // Cyrillic capitals
    return out;
  }();
  return chars;
}

std::string hex2(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
  return text;
}

// The glyphs of a row of CP437 bytes, one string per cell.
std::vector<std::string> glyphsOf(std::string_view bytes) {
  // One string per cell lets compare() set a frame's row directly against the cells that parse()
  // has split from the file.
  std::vector<std::string> cells;
  for (char b : bytes) cells.push_back(cp437ToUtf8(std::string_view(&b, 1)));
  return cells;
}

// The UTF-8 characters of a text; nullopt when it is not valid UTF-8.
std::optional<std::vector<std::string>> splitUtf8(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    // utf8CharAt() moves pos past the character it reads, and the bytes from start to pos are that
    // character.
    if (!utf8CharAt(text, pos)) return std::nullopt;
    out.emplace_back(text.substr(start, pos - start));
  }
  return out;
}

std::string join(const std::vector<std::string>& cells) {
  std::string out;
  for (const std::string& c : cells) out += c;
  return out;
}

// Both lines begin with "#", so parse() skips them as comments. The tens line has a digit only at
// multiples of ten: column 20 shows 2 above 0.
std::string ruler(int width) {
  std::string tens = "#  |", units = "#  |";
  for (int col = 1; col <= width; ++col) {
    tens += col % 10 == 0 ? static_cast<char>('0' + (col / 10) % 10) : ' ';
    units += static_cast<char>('0' + col % 10);
  }
  return tens + "\n" + units + "\n";
}

// Padded to two places; a longer number simply widens the prefix, since splitRow() looks for the
// bar and not for a fixed column.
std::string rowPrefix(int row) {
  std::string number = std::to_string(row);
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return number + "|";
}

// parseCursor() reads this wording back, and compare() cuts off the first seven characters,
// "cursor ", so the two forms must keep that beginning.
std::string cursorLine(const Cursor& c) {
  if (!c.visible) return "cursor hidden";
  return "cursor row " + std::to_string(c.row) + " column " + std::to_string(c.col) + " lines " +
         std::to_string(c.startLine) + "-" + std::to_string(c.endLine);
}

// A line feed at the very end adds no empty line, while empty lines in between are kept, so an
// index plus one is the line number in the file. A carriage return before the feed is removed, so
// files with either line ending read the same.
std::vector<std::string> linesOf(std::string_view file) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string_view::npos) end = file.size();
    std::string line(file.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// " 12|...|" -> 12 and the text between the bars.
bool splitRow(const std::string& line, int& row, std::string& content) {
  // The first bar opens the row and the last character closes it, so bars inside the text are
  // kept. The size test makes sure that they are two different bars. For " 7|ab|" the bar is at 2
  // and the size is 6, which leaves 6 - 2 - 2 = 2 characters, "ab".
  const size_t bar = line.find('|');
  if (bar == std::string::npos || line.size() < bar + 2 || line.back() != '|') return false;
  const std::string number = line.substr(0, bar);
  const size_t digits = number.find_first_not_of(' ');
  if (digits == std::string::npos) return false;
  // Spaces are allowed only in front of the number; anything but digits after them makes the line
  // no row.
  for (size_t i = digits; i < number.size(); ++i)
    if (number[i] < '0' || number[i] > '9') return false;
  row = std::atoi(number.c_str() + digits);
  content = line.substr(bar + 1, line.size() - bar - 2);
  return true;
}

bool parseCursor(const std::string& line, Cursor& cursor) {
  if (line == "cursor hidden") {
    cursor.visible = false;
    return true;
  }
  int row, col, start, end;
  char tail;
  // Exactly four conversions are wanted: fewer means that a number is missing, and a fifth, into
  // tail, means that extra text follows the shape.
  if (std::sscanf(line.c_str(), "cursor row %d column %d lines %d-%d%c", &row, &col, &start, &end,
                  &tail) != 4)
    return false;
  cursor = Cursor{true, row, col, start, end};
  return true;
}

// Position and shape of a hidden cursor are not compared, as a golden file does not record them.
bool cursorsMatch(const Cursor& a, const Cursor& b) {
  return a.visible == b.visible && (!a.visible || a == b);
}

void writeFile(const std::string& path, const std::string& text) {
  std::error_code ec;
  // The stream creates no directories, so the parent has to exist before the file is opened.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A file that cannot be opened gives nullopt, which check() treats as a missing golden screen; an
// empty file gives an empty string and is then found malformed.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The name becomes part of two file paths. Without a slash or a leading dot it stays a plain file
// name inside the given directories.
bool validName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return name.front() != '.';
}

// The comment that every rendered file carries after its note.
constexpr std::string_view kFormatNote =
    "# The text rows (code page 437 shown as UTF-8) between bars, then one character\n"
    "# per cell for its attribute, each character named in the legend at the end.\n";
// Must stay a single line: ownComment() recognises it by comparing it with one line at a time, and
// would otherwise collect another copy at every rewrite.
constexpr std::string_view kRewrittenNote =
    "Rewritten by PYX_UPDATE_GOLDEN from the program's frame: check every row, colour and the "
    "cursor against the rules.";

// The leading comment of a golden file (what the screen is and which rules
// it follows), without the "#" marks and without what render() adds itself,
// so that a rewrite keeps it.
std::string ownComment(std::string_view file) {
  // Each kept line starts with a line feed, so the result can be appended straight to the one-line
  // note: "# Main menu" becomes a line feed and "Main menu". The first line that is empty or not a
  // comment ends the search, so the rulers and later comments are not picked up.
  std::string kept;
  const std::vector<std::string> format = linesOf(kFormatNote);
  for (const std::string& line : linesOf(file)) {
    if (line.empty() || line[0] != '#') break;
    if (std::find(format.begin(), format.end(), line) != format.end()) continue;
    std::string text = line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1);
    if (text == kRewrittenNote) continue;
    kept += "\n" + text;
  }
  return kept;
}

// Unset, empty, "0", "false" and "no" mean off; every other value means on.
bool truthy(const char* value) {
  if (!value) return false;
  const std::string v = value;
  return !v.empty() && v != "0" && v != "false" && v != "no";
}

}  // namespace

// The blink mode decides what bit 7 means. Byte 9E is "yellow on blue, blinking" with blinking on
// and "yellow on light blue" with it off.
std::string describeAttribute(uint8_t attr, bool blink) {
  const int fg = attr & 0x0F;
  const int bg = blink ? (attr >> 4) & 0x07 : attr >> 4;
  std::string text = hex2(attr) + " " + std::string(kColourNames[static_cast<size_t>(fg)]) + " on " +
                     std::string(kColourNames[static_cast<size_t>(bg)]);
  if (blink && (attr & 0x80) != 0) text += ", blinking";
  return text;
}

std::string render(const Frame& frame, std::string_view note) {
  std::string out;
  // The note may have several lines; each gets its own "#", since parse() would reject a bare one.
  for (const std::string& line : linesOf(note)) out += "# " + line + "\n";
  out += std::string(kFormatNote);
  out += frame.blink ? "blink on\n" : "blink off\n";
  out += cursorLine(frame.cursor) + "\n";
  out += "text\n" + ruler(Screen::kCols);
  for (int row = 1; row <= frame.rows(); ++row)
    out += rowPrefix(row) + frame.text[static_cast<size_t>(row - 1)] + "|\n";

  const std::vector<std::string>& chars = legendCharacters();
  std::map<uint8_t, size_t> letterOf;  // attribute -> index into chars, by first use
  std::vector<uint8_t> order;
  std::string plane;
  for (int row = 1; row <= frame.rows(); ++row) {
    plane += rowPrefix(row);
    for (uint8_t attr : frame.attrs[static_cast<size_t>(row - 1)]) {
      // The size of order before the insertion is the new attribute's index, so letterOf and order
      // stay in step. If 07 comes first and 70 second, they get "a" and "b"; a repeated attribute
      // keeps its first index.
      auto [it, added] = letterOf.emplace(attr, order.size());
      if (added) order.push_back(attr);
      // More attributes than names is beyond any real screen; "?" marks it.
      plane += it->second < chars.size() ? chars[it->second] : std::string("?");
    }
    plane += "|\n";
  }
  // The rows of attributes are built before the legend because the characters are handed out while
  // walking them.
  out += "attributes\n" + ruler(Screen::kCols) + plane + "legend\n";
  for (size_t i = 0; i < order.size() && i < chars.size(); ++i)
    out += chars[i] + " = " + describeAttribute(order[i], frame.blink) + "\n";
  return out;
}

std::optional<Expected> parse(std::string_view file, std::string& error) {
  enum class Part { Header, Text, Attributes, Legend } part = Part::Header;
  Expected e;
  bool sawBlink = false, sawCursor = false;
  // The legend stands last in the file, so the attribute rows wait here with their line numbers
  // until it has been read.
  std::vector<std::pair<int, std::vector<std::string>>> attrRows;  // line number, cells
  std::map<std::string, uint8_t> legend;
  std::vector<std::pair<int, std::string>> legendLines;
  const std::vector<std::string> lines = linesOf(file);
  // Takes an index counted from zero and reports the line counted from one. Faults of the file as
  // a whole use lines.size(), one past the last line.
  auto fail = [&error](size_t index, const std::string& why) {
    error = "line " + std::to_string(index + 1) + ": " + why;
    return std::nullopt;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Applies in every part, the legend included, which is why "#" cannot serve as a legend
    // character.
    if (line.empty() || line[0] == '#') continue;
    if (line == "text" || line == "attributes" || line == "legend") {
      const Part next = line == "text" ? Part::Text : line == "attributes" ? Part::Attributes : Part::Legend;
      // Each heading must be the direct successor of the current part, so a missing, repeated or
      // swapped heading is an error.
      if (static_cast<int>(next) != static_cast<int>(part) + 1) return fail(i, "\"" + line + "\" out of order");
      part = next;
      continue;
    }
    switch (part) {
      case Part::Header:
        if (line == "blink on" || line == "blink off") {
          e.blink = line == "blink on";
          sawBlink = true;
        } else if (line.rfind("cursor", 0) == 0) {
          if (!parseCursor(line, e.cursor)) return fail(i, "cursor line not understood: " + line);
          sawCursor = true;
        } else {
          return fail(i, "unexpected line before \"text\": " + line);
        }
        break;
      case Part::Text:
      case Part::Attributes: {
        int row = 0;
        std::string content;
        if (!splitRow(line, row, content)) return fail(i, "not a row (\"NN|...|\"): " + line);
        auto cells = splitUtf8(content);
        if (!cells) return fail(i, "not UTF-8");
        // Counts characters, not bytes: a box-drawing glyph takes several bytes in UTF-8 but fills
        // one cell.
        if (cells->size() != static_cast<size_t>(Screen::kCols))
          return fail(i, "row " + std::to_string(row) + " has " + std::to_string(cells->size()) +
                             " cells, not " + std::to_string(Screen::kCols));
        const size_t have = part == Part::Text ? e.cells.size() : attrRows.size();
        // Rows must be numbered from 1 without gaps, so that the position in the vector is the row
        // number less one.
        if (row != static_cast<int>(have) + 1)
          return fail(i, "row " + std::to_string(row) + " where row " + std::to_string(have + 1) +
                             " was due");
        if (part == Part::Text) {
          for (size_t c = 0; c < cells->size(); ++c) {
            size_t pos = 0;
            // A glyph outside the code page could not match any frame, so it is reported here with
            // its line and column rather than later as a difference.
            const auto u = utf8CharAt((*cells)[c], pos);
            if (!u || !unicodeToCp437(*u))
              return fail(i, "column " + std::to_string(c + 1) + " is no code page 437 glyph");
          }
          e.cells.push_back(std::move(*cells));
        } else {
          attrRows.emplace_back(static_cast<int>(i), std::move(*cells));
        }
        break;
      }
      case Part::Legend:
        legendLines.emplace_back(static_cast<int>(i), line);
        break;
    }
  }
  if (part != Part::Legend) return fail(lines.size(), "the file ends before its legend");
  if (!sawBlink || !sawCursor) return fail(0, "the \"blink\" and \"cursor\" lines are required");
  if (e.cells.empty()) return fail(lines.size(), "no text rows");
  // compare() uses one row number for both planes, so they must have the same height.
  if (attrRows.size() != e.cells.size())
    return fail(lines.size(), std::to_string(e.cells.size()) + " text rows but " +
                                  std::to_string(attrRows.size()) + " attribute rows");
  // Done after the loop, once the header is known to be complete, because the meaning of each byte
  // depends on the blink line.
  for (const auto& [index, line] : legendLines) {
    // "a = 70 black on light grey"
    const size_t eq = line.find(" = ");
    // The shortest line has the three characters of " = " and two hex digits after the key.
    // Looking for the spaces as well lets "=" be a key itself: "= = 70" splits at index 1.
    if (eq == std::string::npos || line.size() < eq + 5)
      return fail(static_cast<size_t>(index), "legend line not understood: " + line);
    const std::string key = line.substr(0, eq);
    auto keyChars = splitUtf8(key);
    if (!keyChars || keyChars->size() != 1)
      return fail(static_cast<size_t>(index), "a legend key is one character: " + line);
    const std::string hex = line.substr(eq + 3, 2);
    if (hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      return fail(static_cast<size_t>(index), "no attribute byte in: " + line);
    const auto attr = static_cast<uint8_t>(std::strtoul(hex.c_str(), nullptr, 16));
    const std::string names = line.substr(eq + 3);
    // The colour names are checked in full against the byte, so that a reader of the file can rely
    // on either of them.
    if (names != describeAttribute(attr, e.blink))
      return fail(static_cast<size_t>(index),
                  "legend says \"" + names + "\" but " + hex + " is \"" + describeAttribute(attr, e.blink) + "\"");
    // emplace() does not replace an existing entry; its false result is how a repeated character
    // is noticed.
    if (!legend.emplace(key, attr).second)
      return fail(static_cast<size_t>(index), "\"" + key + "\" is named twice");
  }
  for (const auto& [index, cells] : attrRows) {
    std::vector<uint8_t> row;
    for (size_t c = 0; c < cells.size(); ++c) {
      // Every cell needs a legend entry, but an entry that no cell uses is accepted.
      auto it = legend.find(cells[c]);
      if (it == legend.end())
        return fail(static_cast<size_t>(index),
                    "column " + std::to_string(c + 1) + ": \"" + cells[c] + "\" is not in the legend");
      row.push_back(it->second);
    }
    e.attrs.push_back(std::move(row));
  }
  return e;
}

std::string compare(const Expected& expected, const Frame& frame) {
  // With different heights the rows cannot be paired, so nothing else is compared.
  if (expected.cells.size() != static_cast<size_t>(frame.rows()))
    return "the golden screen has " + std::to_string(expected.cells.size()) + " rows, the frame " +
           std::to_string(frame.rows()) + "\n";
  constexpr int kRowsShown = 3, kCellsShown = 8;
  std::string report;
  int textRows = 0;
  for (int row = 1; row <= frame.rows(); ++row) {
    const auto& want = expected.cells[static_cast<size_t>(row - 1)];
    const auto got = glyphsOf(frame.bytes[static_cast<size_t>(row - 1)]);
    // Finds the first differing glyph. The row is equal only if both sides end there, so a
    // difference in length counts too.
    size_t col = 0;
    while (col < want.size() && col < got.size() && want[col] == got[col]) ++col;
    if (col == want.size() && col == got.size()) continue;
    // Rows beyond the limit are still counted, which gives the number for the closing "more text
    // rows" line.
    if (++textRows > kRowsShown) continue;
    // The caret line is indented by 12, the width of "  expected |", plus the matching cells. With
    // four equal cells the caret stands under the fifth, which the message calls column 5.
    report += "text row " + std::to_string(row) + " differs from column " + std::to_string(col + 1) +
              ":\n  expected |" + join(want) + "|\n  actual   |" + join(got) + "|\n" +
              std::string(12 + col, ' ') + "^\n";
  }
  if (textRows > kRowsShown)
    report += "... " + std::to_string(textRows - kRowsShown) + " more text rows differ\n";

  int cells = 0;
  for (int row = 1; row <= frame.rows(); ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const uint8_t want = expected.attrs[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
      const uint8_t got = frame.attrAt(row, col);
      if (want == got) continue;
      if (++cells > kCellsShown) continue;
      // Each side is described by its own blink mode. When only the mode differs the bytes are
      // equal, and the difference appears solely in the blink line at the end.
      report += "attribute at row " + std::to_string(row) + ", column " + std::to_string(col) +
                ": expected " + describeAttribute(want, expected.blink) + ", actual " +
                describeAttribute(got, frame.blink) + "\n";
    }
  }
  if (cells > kCellsShown)
    report += "... " + std::to_string(cells - kCellsShown) + " more cells differ in attribute\n";

  if (!cursorsMatch(expected.cursor, frame.cursor))
    report += "cursor: expected " + cursorLine(expected.cursor).substr(7) + ", actual " +
              cursorLine(frame.cursor).substr(7) + "\n";
  if (expected.blink != frame.blink)
    report += std::string("blink: expected ") + (expected.blink ? "on" : "off") + ", actual " +
              (frame.blink ? "on" : "off") + "\n";
  return report;
}

Mode Mode::fromEnvironment() {
  return Mode{truthy(std::getenv("PYX_UPDATE_GOLDEN")), truthy(std::getenv("CI"))};
}

std::string check(const Frame& frame, std::string_view name, const Place& place, Mode mode) {
  if (!validName(name))
    return "golden screen name \"" + std::string(name) + "\": use letters, digits, '_', '-' and '.'";
  const std::string path = place.goldenDir + "/" + std::string(name) + ".txt";
  const std::string actualPath = place.actualDir + "/" + std::string(name) + ".txt";
  const std::string actual = render(frame, "The frame shown by the program for golden screen \"" +
                                               std::string(name) + "\".");
  if (mode.update) {
    // The refusal comes before anything is read or written, so a CI run leaves the golden file
    // untouched.
    if (mode.ci)
      return "PYX_UPDATE_GOLDEN is refused under CI: golden screens are written from the rules "
             "and reviewed, never rewritten by a CI run (" + path + ")";
    std::string comment;
    if (auto old = readFile(path)) {
      // Taken before parsing, so the file's comment survives even when the rest is malformed; in
      // that case only the list of changes is left out.
      comment = ownComment(*old);
      std::string error;
      if (auto expected = parse(*old, error)) {
        const std::string diff = compare(*expected, frame);
        if (!diff.empty()) std::cout << "golden screen " << path << " changes:\n" << diff;
      }
    }
    // Written even when nothing differs. The standard note comes first and the kept comment lines
    // follow it.
    writeFile(path, render(frame, std::string(kRewrittenNote) + comment));
    std::cout << "golden screen rewritten: " << path << "\n";
    return {};
  }
  const auto text = readFile(path);
  if (!text) {
    // A missing golden file is a failure, not a reason to create one: the frame goes to the actual
    // directory and the test stays red until the file exists.
    writeFile(actualPath, actual);
    return "no golden screen " + path + ": write it from the rules of the screen; the program's "
           "frame is in " + actualPath;
  }
  std::string error;
  const auto expected = parse(*text, error);
  if (!expected) return "golden screen " + path + " is malformed: " + error;
  const std::string diff = compare(*expected, frame);
  if (diff.empty()) {
    std::error_code ec;
    // Clears away the frame left by an earlier failure. The error code is ignored, since usually
    // there is no such file.
    std::filesystem::remove(actualPath, ec);
    return {};
  }
  writeFile(actualPath, actual);
  return "golden screen " + path + " differs from the frame (the frame is in " + actualPath +
         "):\n" + diff;
}

void expectAt(const Frame& frame, std::string_view name, const Place& place, const char* file,
              int line) {
  const std::string failure = check(frame, name, place, Mode::fromEnvironment());
  // Uses the caller's file and line, so the report points at the test itself. The failure is not
  // fatal, and the test goes on to its later checks.
  if (!failure.empty()) ADD_FAILURE_AT(file, line) << failure;
}

}  // namespace textui::golden
