#include "pyxlet/reform/reform_quote.hpp"

#include <algorithm>

namespace pyxlet::reform {
namespace {

constexpr size_t kMostInitials = 4;

}  // namespace

bool isInitialLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  // Code page 437: the accented letters from Ç to Ü, á to Ñ, and ß.
  return (u >= 0x80 && u <= 0x9A) || (u >= 0xA0 && u <= 0xA5) || u == 0xE1;
}

size_t quotePrefixLength(std::string_view s) {
  const size_t n = s.size();
  size_t p = 0;
  while (p < n && s[p] == ' ') ++p;
  size_t end = 0;  // past the last quote mark found; 0 while there is none
  for (;;) {
    size_t q = p;
    while (q < n && q - p < kMostInitials && isInitialLetter(s[q])) ++q;
    if (q >= n || s[q] != '>') break;
    ++q;
    // More ">" of the same mark, a single blank allowed before each.
    for (;;) {
      if (q < n && s[q] == '>') {
        ++q;
      } else if (q + 1 < n && s[q] == ' ' && s[q + 1] == '>') {
        q += 2;
      } else {
        break;
      }
    }
    end = q;
    // The next quoter's mark may follow after a single blank.
    p = (q < n && s[q] == ' ') ? q + 1 : q;
  }
  if (end == 0) return 0;
  return (end < n && s[end] == ' ') ? end + 1 : end;
}

std::string quoteKey(std::string_view prefix) {
  std::string key;
  key.reserve(prefix.size());
  for (char c : prefix)
    if (c != ' ') key += c;
  return key;
}

int quoteDepth(std::string_view prefix) {
  return static_cast<int>(std::count(prefix.begin(), prefix.end(), '>'));
}

}  // namespace pyxlet::reform
