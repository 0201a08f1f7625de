#pragma once
// The manager's changes made in the tag file itself, for a file system
// without room for a rewritten copy: the bytes are shifted within the file.
// Not crash-safe (a kill half-way leaves a stretch twice or missing), so it
// is only the fallback. Every read and write is checked; writes go through
// the FileOps given, and a file that grew is cut back to its old length on a
// failure. Each returns 0 or the errno of the failure. Positions are 0-based.
#include <cstdint>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/files.hpp"

namespace pyxlet::tag_shift {

// The file keeps [0, keep) and [from, size) and, when appended is not empty,
// gets appended at its end (the end cut back on a failure of that write).
int removeInPlace(platform::File& file, uint64_t size, uint64_t keep, uint64_t from, std::string_view appended,
                  platform::FileOps& ops);

// The file becomes first + [0, head) + [tail, size): the head moves up to make
// room for first at the top.
int putFirstInPlace(platform::File& file, uint64_t size, std::string_view first, uint64_t head, uint64_t tail,
                    platform::FileOps& ops);

}  // namespace pyxlet::tag_shift
