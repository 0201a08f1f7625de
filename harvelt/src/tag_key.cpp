#include "harvelt/tag_key.hpp"

#include <zlib.h>

#include <algorithm>

#include "platform/text.hpp"

namespace harvelt {

// Case, blanks and dots do not tell tag lines apart: "Mr. Fox" and "mrfox" both give "MRFOX".
std::string normalizeTag(std::string_view text) {
  text = text.substr(0, kTagLineLength);
  std::string key;
  key.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '.') key.push_back(platform::upperAscii(c));
  return key;
}

// zlib's crc32 is the standard one; large inputs go through in pieces that
// fit its 32-bit length.
uint32_t crc32Of(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  for (size_t left = bytes.size(); left > 0;) {
    const uInt piece = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
    crc = crc32(crc, data, piece);
    data += piece;
    left -= piece;
  }
  return static_cast<uint32_t>(crc);
}

uint32_t tagChecksum(std::string_view key) { return crc32Of(key); }

std::string_view tagFileLine(std::string_view line) { return platform::trim(line.substr(0, kTagLineLength)); }

}  // namespace harvelt
