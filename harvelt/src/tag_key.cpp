#include "harvelt/tag_key.hpp"

#include <zlib.h>

namespace harvelt {

namespace {
char upperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string normalizeTag(std::string_view text) {
  text = text.substr(0, kTagLineLength);
  std::string key;
  key.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '.') key.push_back(upperByte(c));
  return key;
}

uint32_t tagChecksum(std::string_view key) {
  // zlib takes a uInt length; a key is at most 76 bytes, but stay correct for any size.
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* bytes = reinterpret_cast<const Bytef*>(key.data());
  size_t left = key.size();
  while (left > 0) {
    uInt chunk = left > 0x40000000u ? 0x40000000u : static_cast<uInt>(left);
    crc = crc32(crc, bytes, chunk);
    bytes += chunk;
    left -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

std::string_view trimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperByte(c);
  return out;
}

std::string_view tagFileLine(std::string_view line) { return trimBlanks(line.substr(0, kTagLineLength)); }

}  // namespace harvelt
