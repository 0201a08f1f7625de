#include "harvelt/tag_key.hpp"

#include <array>

namespace harvelt {

namespace {
char upperByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The reflected polynomial of the CRC-32 that zip files and Ethernet use.
constexpr uint32_t kCrcPolynomial = 0xEDB88320u;

constexpr std::array<uint32_t, 256> makeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? kCrcPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();
}  // namespace

std::string normalizeTag(std::string_view text) {
  text = text.substr(0, kTagLineLength);
  std::string key;
  key.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '.') key.push_back(upperByte(c));
  return key;
}

uint32_t crc32Of(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) crc = kCrcTable[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t tagChecksum(std::string_view key) { return crc32Of(key); }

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
