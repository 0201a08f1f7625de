#pragma once
// Little-endian integers and fixed-width text fields inside byte strings, the
// way the DOS message formats store them.
#include <cstdint>
#include <string>
#include <string_view>

namespace harvelt_demo {

inline void appendLe16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

inline void appendLe32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void putLe32(std::string& out, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint32_t readLe32(std::string_view in, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[offset + i]);
  return v;
}

inline uint16_t readLe16(std::string_view in, size_t offset) {
  return static_cast<uint16_t>(static_cast<unsigned char>(in[offset]) |
                               (static_cast<unsigned char>(in[offset + 1]) << 8));
}

// A text field of `width` bytes: cut to width - 1 so that a NUL always ends it,
// the rest filled with NULs.
inline void appendFixedText(std::string& out, std::string_view text, size_t width) {
  std::string_view cut = text.substr(0, width - 1);
  out.append(cut);
  out.append(width - cut.size(), '\0');
}

}  // namespace harvelt_demo
