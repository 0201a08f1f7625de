#include "harvelt/append_whole.hpp"

#include <cerrno>
#include <optional>

namespace harvelt {

int appendWhole(platform::File& file, const void* data, size_t size) {
  // The records are only ever appended, so the size before is where a cut one
  // is taken back to (a plain file's position stays there for the next one).
  const std::optional<uint64_t> before = file.size();
  if (!before) return file.lastError() != 0 ? file.lastError() : EIO;
  if (file.write(data, size)) return 0;
  const int err = file.lastError() != 0 ? file.lastError() : EIO;
  if (file.truncate(*before)) file.seek(*before);
  return err;
}

}  // namespace harvelt
