#pragma once
// The tag key: the normalised form of a tag line that every comparison uses,
// and its CRC-32 as stored in HARVELT.DAT.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace harvelt {

// Only this many characters of a tag line (or of a line of a tag file) count.
inline constexpr size_t kTagLineLength = 76;

// The first 76 characters, a-z upper-cased, every blank and period removed.
std::string normalizeTag(std::string_view text);

// The standard CRC-32 (reflected polynomial 0xEDB88320, initial value and
// final complement 0xFFFFFFFF) of any bytes, by zlib.
uint32_t crc32Of(std::string_view bytes);

// The CRC-32 of the key's bytes, as HARVELT.DAT stores it.
uint32_t tagChecksum(std::string_view key);

// What a line of a tag file or of the exclusion file contributes: its first
// 76 characters without surrounding blanks.
std::string_view tagFileLine(std::string_view line);

}  // namespace harvelt
