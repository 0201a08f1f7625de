/*
 * Replaces characters above 127 with plain ASCII look-alikes for text that must stay 7-bit. A
 * table built at compile time maps each high code to a short string, and an empty string means
 * that the caller's high-bit character is used instead. HighAscii is the in-place entry point and
 * hands a line to transliterateHighAscii only when it holds such a character.
 */
#include "pyxlet/high_ascii.hpp"

#include <array>
#include <optional>

#include "pyxlet/trace.hpp"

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

// Codes in none of the lists, such as 166 and 219, stay empty. A listed code below 128 would index
// outside the table and stop the compilation.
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

// Empty both for a code below 128 and for a high code without a rendering.
std::string_view highAsciiReplacement(uint8_t code) {
  return code < 128 ? std::string_view() : kTable[code - 128];
}

char highBitCharacter(std::string_view highBit) {
  // Refusing a first character above 127 keeps the fallback itself 7-bit.
  if (highBit.empty() || static_cast<uint8_t>(highBit.front()) > 127) return '#';
  return highBit.front();
}

// With highBit "*", the bytes 130, 65, 219 become e'A*. The result can be longer than the line,
// since one byte may give up to three characters.
std::string transliterateHighAscii(std::string_view line, std::string_view highBit) {
  const char fallback = highBitCharacter(highBit);
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    const auto code = static_cast<uint8_t>(c);
    if (code < 128) {
      out += c;
    } else if (std::string_view r = kTable[code - 128]; !r.empty()) {
      out += r;
    } else {
      out += fallback;
    }
  }
  return out;
}

void HighAscii(std::string& line, bool highAsciiAllowed, std::string_view highBit, Trace* trace) {
  // The optional lets the guard live until the function returns, yet exist only when a trace is
  // given.
  std::optional<TraceGuard> guard;
  if (trace) guard.emplace(*trace, "HighAscii");
  if (highAsciiAllowed) return;
  for (char c : line)
    if (static_cast<uint8_t>(c) > 127) {
      line = transliterateHighAscii(line, highBit);
      // Must follow at once: the assignment has replaced the string the loop is walking through.
      return;
    }
}

}  // namespace pyxlet
