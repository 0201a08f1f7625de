#pragma once
// Stands in for the DOS archive attribute: "changed since the program last
// processed this file". A state file records, per tracked file, its size,
// modification time and a 64-bit content hash (content_hash.hpp) when the marker was cleared.
// The modification time alone never sets the marker (an editor that saves
// unchanged content does not make a file "changed"); the record format is
// described in change_marker.cpp. Files are keyed by their absolute path
// with symbolic links resolved.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/content_hash.hpp"

namespace platform {

class ChangeMarker {
 public:
  // stateFile: where the records live (normally in the program directory);
  // ops: the calls of its crash-safe rewrite.
  explicit ChangeMarker(std::string stateFile, FileOps ops = FileOps::system());

  // True when the file has no record, or its size or content differ from the
  // record. A missing file is reported as set.
  bool isSet(std::string_view file) const;
  // Records the file as it is now (after its own rewrite succeeded). The state
  // file is rewritten crash-safely; false when that fails.
  bool clear(std::string_view file);
  // The same for a file whose whole content went through `content` in order
  // (AtomicWriter::contentHasher), without reading it again. When the file's
  // size is not the length hashed (it changed meanwhile), it is read after all.
  bool clear(std::string_view file, const ContentHasher& content);

 private:
  bool stamp(std::string_view file, const ContentHasher* content);
  std::string stateFile_;
  FileOps ops_;
};

// 64-bit content hash of a file (ContentHasher over its bytes), streaming;
// nothing when it cannot be read.
std::optional<uint64_t> contentHash(std::string_view file);

}  // namespace platform
