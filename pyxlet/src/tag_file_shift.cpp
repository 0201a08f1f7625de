#include "tag_file_shift.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

namespace pyxlet::tag_shift {
namespace {

constexpr size_t kBlock = 65536;

int failure(int error) { return error ? error : EIO; }

int writeAt(platform::File& file, platform::FileOps& ops, std::string_view data, uint64_t offset) {
  if (!file.seek(offset)) return failure(file.lastError());
  for (size_t done = 0; done < data.size();) {
    const long n = ops.write(file.fd(), data.data() + done, data.size() - done);
    if (n <= 0) return failure(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Copies count bytes from offset from to offset to within the file, in an
// order that reads every byte before it is overwritten.
int moveBytes(platform::File& file, platform::FileOps& ops, uint64_t from, uint64_t to, uint64_t count) {
  if (from == to || count == 0) return 0;
  std::string block;
  for (uint64_t done = 0; done < count;) {
    const uint64_t n = std::min<uint64_t>(kBlock, count - done);
    // Downwards from the front, upwards from the back.
    const uint64_t at = to < from ? done : count - done - n;
    block.resize(static_cast<size_t>(n));
    if (file.readAt(block.data(), block.size(), from + at) != static_cast<long>(n)) return failure(file.lastError());
    if (const int e = writeAt(file, ops, block, to + at)) return e;
    done += n;
  }
  return 0;
}

int cutTo(platform::File& file, uint64_t size) { return file.truncate(size) ? 0 : failure(file.lastError()); }

int synced(platform::File& file, platform::FileOps& ops) { return ops.fsync(file.fd()) == 0 ? 0 : failure(errno); }

}  // namespace

int removeInPlace(platform::File& file, uint64_t size, uint64_t keep, uint64_t from, std::string_view appended,
                  platform::FileOps& ops) {
  const uint64_t tail = size - from;
  if (const int e = moveBytes(file, ops, from, keep, tail)) return e;
  const uint64_t shortened = keep + tail;
  if (!appended.empty()) {
    // Written over the stale end first, so the file grows only when the new line is longer.
    if (const int e = writeAt(file, ops, appended, shortened)) {
      (void)cutTo(file, shortened);  // no partial line stays
      return e;
    }
  }
  if (const int e = cutTo(file, shortened + appended.size())) return e;
  return synced(file, ops);
}

int putFirstInPlace(platform::File& file, uint64_t size, std::string_view first, uint64_t head, uint64_t tail,
                    platform::FileOps& ops) {
  const uint64_t newTail = first.size() + head;
  const uint64_t tailBytes = size - tail;
  int e = 0;
  // A tail that moves up goes first (before the head overwrites its old place),
  // one that moves down goes last (after the head has been read from there).
  if (newTail > tail) e = moveBytes(file, ops, tail, newTail, tailBytes);
  if (!e) e = moveBytes(file, ops, 0, first.size(), head);
  if (!e && newTail < tail) e = moveBytes(file, ops, tail, newTail, tailBytes);
  if (!e) e = writeAt(file, ops, first, 0);
  if (!e && newTail + tailBytes != size) e = cutTo(file, newTail + tailBytes);
  if (e) {
    if (newTail + tailBytes > size) (void)cutTo(file, size);  // the old length again
    return e;
  }
  return synced(file, ops);
}

}  // namespace pyxlet::tag_shift
