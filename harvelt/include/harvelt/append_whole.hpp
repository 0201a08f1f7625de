#pragma once
// Appending one record (a tag line with its CR LF, a checksum of HARVELT.DAT)
// so that a full disk leaves all of it or none of it: a record cut in the
// middle is a tag line nobody wrote, or a checksum of no tag line at all.
#include <cstddef>
#include <string_view>

#include "platform/files.hpp"

namespace harvelt {

// Writes the bytes at the end of the file, handed to the system at once. When
// they cannot all be written, the part that was is cut off again and the
// errno of the failure is returned; 0 when all of them were written.
int appendWhole(platform::File& file, const void* data, size_t size);
inline int appendWhole(platform::File& file, std::string_view bytes) {
  return appendWhole(file, bytes.data(), bytes.size());
}

}  // namespace harvelt
