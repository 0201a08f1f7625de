#pragma once
// The one notation for scripted input, shared by screen tests and end-to-end
// tests: plain characters, named keys in angle brackets (every key of the key
// table, keyboard.hpp: <F1>, <S-F1>, <A-1>, <S-Tab>, <Esc>, <Enter>, <Down>,
// <C-Left>, <A-Up>, <C-a>; <lt> for a literal "<"; <untypable> for a
// character typed that code page 437 lacks, key::kUntypable), mouse actions
// (<click:ROW,COL>, <rclick:ROW,COL>, <press:ROW,COL>, <release:ROW,COL>,
// <move:ROW,COL>), pauses (<wait:MS>) and terminal resizes (<resize:ROWS>).
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "textui/input.hpp"

namespace textui {

// A named key and its code in the wait coding.
struct NamedKey {
  std::string_view name;  // as written between the angle brackets
  int waitCode;
};
// Every named key of the notation, once each, in the order of the keyboard table.
std::span<const NamedKey> namedKeys();

struct ScriptWait {
  int ms = 0;
  bool operator==(const ScriptWait&) const = default;
};
struct ScriptResize {
  int rows = 25;
  bool operator==(const ScriptResize&) const = default;
};
using ScriptItem = std::variant<InputEvent, ScriptWait, ScriptResize>;

// Thrown for a script that does not follow the notation; what() names the
// offending part.
struct KeyScriptError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Parses a script (UTF-8; characters outside ASCII become their CP437 byte).
std::vector<ScriptItem> parseKeyScript(std::string_view script);

// The notation of one key in the wait coding ("a", "<F1>", "<lt>"), or "" for
// a code the notation cannot write.
std::string keyNotation(int waitCode);

}  // namespace textui
