#include "pyxlet/text/high_ascii.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "pyxlet/run/trace.hpp"

namespace pyxlet {
namespace {

struct Rendering {
  uint8_t code;
  std::string_view text;
};

// Letters, currency signs and punctuation with a rendering of their own.
constexpr Rendering kRenderings[] = {
    {128, "C,"},  {129, "u\""}, {130, "e'"},  {131, "a^"},  {132, "a\""}, {133, "`a"},
    {134, "a*"},  {135, "c,"},  {136, "e^"},  {137, "e\""}, {138, "`e"},  {139, "i\""},
    {140, "i^"},  {141, "`i"},  {142, "A\""}, {143, "A"},   {144, "E'"},  {145, "ae"},
    {146, "AE"},  {147, "o^"},  {148, "o\""}, {149, "`o"},  {150, "u^"},  {151, "`u"},
    {152, "y\""}, {153, "O\""}, {154, "U\""}, {155, "`C,"}, {156, "Pnd"}, {157, "Yen"},
    {158, "Pt"},  {159, "FL"},  {160, "a'"},  {161, "i'"},  {162, "o'"},  {163, "u'"},
    {164, "n~"},  {165, "N~"},  {168, "?"},   {171, "1/2"}, {172, "1/4"}, {173, "!"},
    {174, "<"},   {175, ">"},
};

// Line drawing: shades and vertical lines, horizontal lines, corners/tees/crosses.
constexpr uint8_t kVertical[] = {176, 177, 178, 179, 180, 181, 182, 185, 186, 195, 198, 199, 204};
constexpr uint8_t kHorizontal[] = {196, 205};
constexpr uint8_t kCorners[] = {183, 184, 187, 188, 189, 190, 191, 192, 193, 194, 197, 200, 201,
                                202, 203, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216,
                                217, 218};

constexpr std::array<std::string_view, 128> buildTable() {
  std::array<std::string_view, 128> table{};
  for (const Rendering& r : kRenderings) table[r.code - 128] = r.text;
  for (uint8_t c : kVertical) table[c - 128] = "|";
  for (uint8_t c : kHorizontal) table[c - 128] = "-";
  for (uint8_t c : kCorners) table[c - 128] = "+";
  return table;
}

constexpr std::array<std::string_view, 128> kTable = buildTable();

}  // namespace

std::string_view highAsciiReplacement(uint8_t code) {
  return code < 128 ? std::string_view() : kTable[code - 128];
}

char highBitCharacter(std::string_view highBit) {
  if (highBit.empty() || static_cast<uint8_t>(highBit.front()) > 127) return '#';
  return highBit.front();
}

namespace {

// Where the first byte above 127 stands, or the size when there is none:
// eight bytes at a time, as most lines have none.
size_t firstHighByte(std::string_view line) {
  size_t i = 0;
  for (; i + 8 <= line.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, line.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < line.size() && static_cast<uint8_t>(line[i]) < 128) ++i;
  return i;
}

// Every replacement is plain ASCII, so replacing the first high character
// again and again until none is left is the same as one pass that replaces
// each in turn. The line only grows, so it is filled in place from its end.
void transliterateInPlace(std::string& line, std::string_view highBit) {
  const size_t first = firstHighByte(line);
  if (first == line.size()) return;
  const char fallback = highBitCharacter(highBit);
  size_t grown = line.size();
  for (size_t i = first; i < line.size(); ++i) {
    const auto code = static_cast<uint8_t>(line[i]);
    if (code >= 128 && !kTable[code - 128].empty()) grown += kTable[code - 128].size() - 1;
  }
  size_t from = line.size();
  line.resize(grown);
  size_t to = grown;
  auto single = [&](uint8_t code) {
    const std::string_view r = kTable[code - 128];
    return r.empty() ? fallback : r.front();
  };
  // From the end while the line still has to open up; once the write and
  // read positions meet, every replacement before them is one character.
  while (to > from) {
    const char c = line[--from];
    const auto code = static_cast<uint8_t>(c);
    if (code < 128) {
      line[--to] = c;
    } else if (std::string_view r = kTable[code - 128]; r.size() > 1) {
      to -= r.size();
      std::copy(r.begin(), r.end(), line.begin() + static_cast<std::ptrdiff_t>(to));
    } else {
      line[--to] = single(code);
    }
  }
  for (size_t i = first; i < from; ++i)
    if (const auto code = static_cast<uint8_t>(line[i]); code >= 128) line[i] = single(code);
}

}  // namespace

std::string transliterateHighAscii(std::string_view line, std::string_view highBit) {
  std::string out(line);
  transliterateInPlace(out, highBit);
  return out;
}

void applyHighAscii(std::string& line, bool highAsciiAllowed, std::string_view highBit, Trace* trace) {
  std::optional<TraceGuard> guard;
  if (trace) guard.emplace(*trace, "HighAscii");
  if (!highAsciiAllowed) transliterateInPlace(line, highBit);
}

}  // namespace pyxlet
