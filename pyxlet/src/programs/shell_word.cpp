/*
 * Turns a name into one word of a POSIX shell command line, bare when literal() accepts each
 * character.
 */
#include "pyxlet/programs/shell_word.hpp"

namespace pyxlet {
namespace {

bool literal(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '%': case '+': case ',': case '-': case '.': case '/': case ':': case '=': case '@': case '_':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string shellWord(std::string_view name) {
  // An empty name is not plain, so it still yields a word, ''.
  bool plain = !name.empty();
  for (char c : name)
    if (!literal(c)) plain = false;
  if (plain) return std::string(name);
  std::string out = "'";
  for (char c : name) {
    // it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += '\'';
  return out;
}

}  // namespace pyxlet
