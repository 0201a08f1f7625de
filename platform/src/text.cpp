#include "platform/text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

std::string upperAscii(std::string_view text) {
  std::string out;
  upperAsciiInto(text, out);
  return out;
}

void upperAsciiInto(std::string_view text, std::string& out) {
  out.resize(text.size());
  const size_t n = text.size();
  size_t i = 0;
  // Eight bytes a step: the bytes a..z (the high bit clear, the low seven bits
  // from 0x61 to 0x7A, found by two additions that cannot carry into the next
  // byte) lose their 0x20. A search upper-cases whole read blocks this way.
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    const uint64_t seven = x & 0x7F7F7F7F7F7F7F7Full;
    const uint64_t fromA = seven + 0x1F1F1F1F1F1F1F1Full;   // high bit set from 'a' on
    const uint64_t beyondZ = seven + 0x0505050505050505ull;  // high bit set beyond 'z'
    x ^= ((fromA ^ beyondZ) & ~x & 0x8080808080808080ull) >> 2;
    std::memcpy(out.data() + i, &x, 8);
  }
  for (; i < n; ++i) out[i] = upperAscii(text[i]);
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithNoCase(a, b);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (upperAscii(text[i]) != upperAscii(prefix[i])) return false;
  return true;
}

int compareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(upperAscii(a[i]));
    const auto y = static_cast<unsigned char>(upperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

// How many bytes of text are blanks, from the front and from the back. The
// space alone is by far the most common set and is compared directly.
size_t leadingBlanks(std::string_view text, std::string_view blanks) {
  size_t i = 0;
  if (blanks.size() == 1) {
    while (i < text.size() && text[i] == blanks[0]) ++i;
  } else {
    while (i < text.size() && blanks.find(text[i]) != std::string_view::npos) ++i;
  }
  return i;
}

size_t trailingBlanks(std::string_view text, std::string_view blanks) {
  size_t n = text.size();
  if (blanks.size() == 1) {
    while (n > 0 && text[n - 1] == blanks[0]) --n;
  } else {
    while (n > 0 && blanks.find(text[n - 1]) != std::string_view::npos) --n;
  }
  return text.size() - n;
}

}  // namespace

std::string_view trimLeft(std::string_view text, std::string_view blanks) {
  return text.substr(leadingBlanks(text, blanks));
}

std::string_view trimRight(std::string_view text, std::string_view blanks) {
  return text.substr(0, text.size() - trailingBlanks(text, blanks));
}

std::string_view trim(std::string_view text, std::string_view blanks) {
  return trimRight(trimLeft(text, blanks), blanks);
}

void trimInPlace(std::string& text, std::string_view blanks) {
  trimRightInPlace(text, blanks);
  text.erase(0, leadingBlanks(text, blanks));
}

void trimRightInPlace(std::string& text, std::string_view blanks) {
  text.resize(text.size() - trailingBlanks(text, blanks));
}

bool isBlank(std::string_view text, std::string_view blanks) { return leadingBlanks(text, blanks) == text.size(); }

std::string fitted(std::string_view text, size_t width, char pad) {
  std::string out(text.substr(0, width));
  out.resize(width, pad);
  return out;
}

std::string padRight(std::string_view text, size_t width, char pad) {
  std::string out(text);
  if (out.size() < width) out.resize(width, pad);
  return out;
}

std::string zeroPadded(long long n, int digits) {
  char buf[48];
  const int length = std::snprintf(buf, sizeof buf, "%0*lld", std::clamp(digits, 0, 40), n);
  return std::string(buf, static_cast<size_t>(length));
}

}  // namespace platform
