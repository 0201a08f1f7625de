#pragma once

namespace platform {

// What a name on disk is, links followed. Devices, FIFOs, sockets and broken
// links are Other, since a program could not read them as files (a FIFO would
// even keep the reader waiting). None: there is no such entry.
enum class EntryKind { None, File, Directory, Other };

}  // namespace platform
