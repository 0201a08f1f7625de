#pragma once
// The files the harvester reads by name (area lists, HARVELT.CFG, the
// exclusion file, HARVELT.DAT, JAM bases, an existing output file) are opened
// only when they are regular files: opening a FIFO of such a name for reading
// would wait for a writer that never comes, and a device never ends.
#include <cstddef>
#include <string_view>

#include "platform/files.hpp"
#include "platform/lines.hpp"

namespace harvelt {

// The file opened for reading; a failure when it is missing (ENOENT), is not a
// regular file (EINVAL), or cannot be opened.
platform::Result<platform::File> openRegularFile(std::string_view name);

// The same, read line by line with lines cut at maxLength.
platform::Result<platform::LineReader> openRegularText(std::string_view name, size_t maxLength);

}  // namespace harvelt
