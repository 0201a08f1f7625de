#include "pyxlet/address/address_book.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "platform/files.hpp"
#include "platform/page_buffer.hpp"
#include "platform/byte_scan.hpp"
#include "platform/path.hpp"
#include "platform/temp_sweep.hpp"
#include "platform/text.hpp"

namespace pyxlet {

namespace {

std::string_view field(std::string_view record, size_t offset, size_t length) {
  if (offset >= record.size()) return {};
  std::string_view f = record.substr(offset, length);
  return f.substr(0, f.find('\0'));
}

// One record's key: name part and number, kept in a fixed array so that a
// book of any size costs 64 bytes a record here.
struct Key {
  char bytes[60];
  uint8_t length;
  uint32_t number;
};
static_assert(adr::kNameLength + 10 <= sizeof(Key::bytes));  // a 32-bit number has 10 digits

bool keyLess(const Key& a, const Key& b) {
  const int c = std::memcmp(a.bytes, b.bytes, std::min(a.length, b.length));
  return c != 0 ? c < 0 : a.length < b.length;
}

int digitsFor(size_t count) {
  int digits = 1;
  for (size_t n = count; n >= 10; n /= 10) ++digits;
  return std::max(digits, 5);
}

void appendNumber(Key& key, uint32_t number, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    key.bytes[key.length + i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  key.length = static_cast<uint8_t>(key.length + digits);
}

// Reads exactly size bytes at offset; a file that ends early is EIO.
platform::Status readExactAt(platform::File& file, char* buffer, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const long n = file.readAt(buffer + done, size - done, offset + done);
    if (n < 0) return platform::Status::failure(file.lastError());
    if (n == 0) return platform::Status::failure(EIO);
    done += static_cast<size_t>(n);
  }
  return {};
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Makes the backup of the book as it is now: a second name for the same file
// when the file system allows it, else a copy; either way it replaces an old
// backup only by rename-over. Returns 0 or the errno.
int makeBackup(const std::string& bookPath, const std::string& backup, const platform::FileOps& ops) {
  const std::string link = directoryOf(backup) + platform::linkTempName("QV-ADR.BAK", ::getpid());
  ::unlink(link.c_str());
  // AT_SYMLINK_FOLLOW: a book that is a symbolic link is backed up by the
  // file it points to, not by a second link that would follow the new book.
  if (::linkat(AT_FDCWD, bookPath.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    if (ops.rename(link.c_str(), backup.c_str()) == 0) return 0;
    const int err = errno;
    ::unlink(link.c_str());
    return err;
  }
  auto in = platform::File::open(bookPath, platform::Access::Read);
  if (!in) return in.error();
  platform::AtomicWriter out(backup, ops);
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const long n = in->read(buffer.data(), buffer.size());
    if (n < 0) return in->lastError();
    if (n == 0) break;
    if (!out.write(std::string_view(buffer.data(), static_cast<size_t>(n)))) return out.error();
  }
  return out.commit() ? 0 : out.error();
}

SortResult failed(SortResult r, int err) {
  r.status = SortStatus::Failed;
  r.error = err != 0 ? err : EIO;
  return r;
}

// The sort name (see adrSortName) written to out, which has room for
// kNameLength bytes; returns its length. No allocation: it runs once a record.
size_t sortNameInto(std::string_view record, bool onSurname, char* out) {
  std::string_view name = field(record, adr::kNameOffset, adr::kNameLength);
  name = platform::trimRight(name);
  if (onSurname) {
    const size_t space = name.rfind(' ');
    if (space != std::string_view::npos) name.remove_prefix(space + 1);
  }
  for (size_t i = 0; i < name.size(); ++i) out[i] = platform::upperAscii(name[i]);
  return name.size();
}

// Records read at a time: 192 KiB, whole pages, small enough to stay in the
// processor's cache while the keys or the records are taken out.
constexpr size_t kBlockRecords = 256;
// Bytes of the sorted book after which its write-back to the disk is started.
constexpr size_t kWritebackBytes = size_t{4} << 20;

// What the sort orders by first: the key's first 16 bytes as two big-endian
// numbers (NUL-padded: a key never holds a NUL, so a shorter key still sorts
// first), then, on a tie, the whole keys.
struct SortEntry {
  uint64_t high;
  uint64_t low;
  uint32_t index;  // of the record (from 0) and of its key
};

uint64_t bigEndianAt(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return std::endian::native == std::endian::little ? __builtin_bswap64(v) : v;
}

// Byte `depth` (0 to 15) of an entry's prefix.
unsigned prefixByte(const SortEntry& e, int depth) {
  const uint64_t word = depth < 8 ? e.high : e.low;
  return static_cast<unsigned>(word >> (56 - 8 * (depth % 8))) & 0xFF;
}

// Sorts the n entries at a whose prefixes agree in their first `depth` bytes:
// a counting sort by the next byte (through scratch), then each bucket by the
// byte after; short ranges, and prefixes equal all through, by comparison.
template <typename Less>
void radixSort(SortEntry* a, SortEntry* scratch, size_t n, int depth, const Less& less) {
  for (;;) {
    if (n < 64 || depth == 16) {
      std::sort(a, a + n, less);
      return;
    }
    uint32_t count[256] = {};
    for (size_t i = 0; i < n; ++i) ++count[prefixByte(a[i], depth)];
    if (count[prefixByte(a[0], depth)] == n) {  // all alike here: on to the next byte
      ++depth;
      continue;
    }
    uint32_t start[256];
    uint32_t at = 0;
    for (int b = 0; b < 256; ++b) {
      start[b] = at;
      at += count[b];
    }
    uint32_t next[256];
    std::memcpy(next, start, sizeof next);
    for (size_t i = 0; i < n; ++i) scratch[next[prefixByte(a[i], depth)]++] = a[i];
    std::memcpy(a, scratch, n * sizeof *a);
    for (int b = 0; b < 256; ++b)
      if (count[b] > 1) radixSort(a + start[b], scratch + start[b], count[b], depth + 1, less);
    return;
  }
}

// The new place of every old record (dest[i] for old record i), by sorting
// the keys; entries and scratch have room for as many entries as keys.
std::vector<uint32_t> sortedPlaces(std::span<const Key> keys, SortEntry* entries, SortEntry* scratch) {
  static_assert(sizeof(Key::bytes) >= 16);
  for (size_t i = 0; i < keys.size(); ++i)
    entries[i] = {bigEndianAt(keys[i].bytes), bigEndianAt(keys[i].bytes + 8), static_cast<uint32_t>(i)};
  // Keys are unique (they end in the record number), so any sort is stable.
  const auto less = [&keys](const SortEntry& a, const SortEntry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return keyLess(keys[a.index], keys[b.index]);
  };
  radixSort(entries, scratch, keys.size(), 0, less);
  std::vector<uint32_t> dest(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) dest[entries[i].index] = static_cast<uint32_t>(i);
  return dest;
}

// Records of the sorted book held at a time: as few windows as the memory
// allows, all of the same size.
size_t windowRecords(size_t count, size_t windowBytes) {
  const size_t perWindow = std::max<size_t>(1, std::min(count, windowBytes / adr::kRecordSize));
  const size_t windows = (count + perWindow - 1) / perWindow;
  return windows == 0 ? 0 : (count + windows - 1) / windows;
}

// Copies a record into the window past the processor's caches: the window is
// far larger than they are and is read only once more (by the write), so this
// saves reading each of its lines from memory before it is overwritten.
void putRecord(char* to, const char* from) {
  static_assert(adr::kRecordSize % 16 == 0);  // whole 16-byte stores, aligned as the buffers are
  platform::copyPastCaches(to, from, adr::kRecordSize);
}

// Writes the records of the book in their new order: the sorted book is
// filled window by window, each window by one sequential pass over the old
// book in blocks (a read per record would cost far more than reading the book
// once more), skipping blocks that hold no record of the window (so a book
// sorted before and only added to is read little more than once).
// dest[i] is the new place of old record i; window has room for
// windowRecords(dest.size(), windowBytes) records.
platform::Status writeSorted(platform::File& in, const std::vector<uint32_t>& dest, size_t windowBytes,
                             char* window, platform::AtomicWriter& out) {
  const size_t count = dest.size();
  const size_t balanced = windowRecords(count, windowBytes);
  platform::PageBuffer block(std::min(count, kBlockRecords) * adr::kRecordSize);
  if (!block.data) return platform::Status::failure(ENOMEM);
  for (size_t lo = 0; lo < count; lo += balanced) {
    const size_t hi = std::min(count, lo + balanced);
    for (size_t first = 0; first < count; first += kBlockRecords) {
      const size_t n = std::min(kBlockRecords, count - first);
      const auto mine = [&](size_t i) { return dest[first + i] >= lo && dest[first + i] < hi; };
      size_t i = 0;
      while (i < n && !mine(i)) ++i;
      if (i == n) continue;  // nothing of this window here
      const platform::Status read =
          readExactAt(in, block.data, n * adr::kRecordSize, first * uint64_t{adr::kRecordSize});
      if (!read) return read;
      for (; i < n; ++i) {
        if (mine(i))
          putRecord(window + (dest[first + i] - lo) * adr::kRecordSize, block.data + i * adr::kRecordSize);
      }
    }
    platform::finishCopiesPastCaches();  // before the write reads the window
    // In pieces, each sent on to the disk while the next is written.
    const size_t bytes = (hi - lo) * adr::kRecordSize;
    for (size_t at = 0; at < bytes; at += kWritebackBytes) {
      if (!out.write(std::string_view(window + at, std::min(kWritebackBytes, bytes - at))))
        return platform::Status::failure(out.error());
      out.startWriteback();
    }
  }
  return {};
}

}  // namespace

std::string adrName(std::string_view record) {
  return std::string(field(record, adr::kNameOffset, adr::kNameLength));
}

std::string adrInternet(std::string_view record) {
  return std::string(field(record, adr::kInternetOffset, adr::kInternetLength));
}

bool adrHasNoName(std::string_view record) {
  return record.size() > adr::kNameOffset &&
         record.substr(adr::kNameOffset, adr::kNoName.size()) == adr::kNoName;
}

std::string adrSortName(std::string_view record, bool onSurname) {
  char name[adr::kNameLength];
  return std::string(name, sortNameInto(record, onSurname, name));
}

std::string adrSortKey(std::string_view record, bool onSurname, uint32_t number, int digits) {
  std::string key = adrSortName(record, onSurname);
  std::string n = std::to_string(number);
  if (static_cast<int>(n.size()) < digits) n.insert(0, static_cast<size_t>(digits) - n.size(), '0');
  return key + n;
}

namespace {

// The texts of the sort, one console line each.
class ConsoleSortProgress final : public AddressSortProgress {
 public:
  explicit ConsoleSortProgress(const ConsoleLine& console) : console_(console) {}
  void sorting(size_t records) override {
    say("Address Book contains " + std::to_string(records) + " records.");
    say("Pyxlet is sorting ...");
  }
  void writing() override { say("Writing ..."); }
  void done() override { say("Done."); }

 private:
  void say(std::string_view text) {
    if (console_) console_(text);
  }
  const ConsoleLine& console_;
};

// The Internet address of the last record when the reader appended it for
// an address the book may know already (its name is its own address), else
// nothing; a failure when the record cannot be read.
platform::Status appendedAddress(platform::File& in, size_t count, std::optional<std::string>& address) {
  std::string record(adr::kRecordSize, '\0');
  const platform::Status read = readExactAt(in, record.data(), record.size(), (count - 1) * adr::kRecordSize);
  if (!read) return read;
  std::string internet = adrInternet(record);
  const std::string name = adrName(record);
  address.reset();
  if (name.find('@') != std::string::npos && name == internet.substr(0, adr::kNameLength))
    address = std::move(internet);
  return {};
}

// One pass over the book: the key of every record, and whether a record
// before the last has the appended address. 0 or errno.
int readKeys(platform::File& in, size_t count, const std::optional<std::string>& appended, bool onSurname,
             Key* keys, bool& duplicate) {
  platform::PageBuffer chunk(std::min(count, kBlockRecords) * adr::kRecordSize);
  if (!chunk.data) return ENOMEM;
  duplicate = false;
  for (size_t first = 0; first < count; first += kBlockRecords) {
    const size_t n = std::min(kBlockRecords, count - first);
    const platform::Status read =
        readExactAt(in, chunk.data, n * adr::kRecordSize, first * uint64_t{adr::kRecordSize});
    if (!read) return read.error();
    for (size_t i = 0; i < n; ++i) {
      const std::string_view rec(chunk.data + i * adr::kRecordSize, adr::kRecordSize);
      if (appended && first + i + 1 < count && field(rec, adr::kInternetOffset, adr::kInternetLength) == *appended)
        duplicate = true;
      Key& key = *new (keys + first + i) Key{};
      key.length = static_cast<uint8_t>(sortNameInto(rec, onSurname, key.bytes));
      key.number = static_cast<uint32_t>(first + i + 1);
    }
  }
  return 0;
}

// Completes every key with its record number; whether they are in order.
bool numberKeys(std::span<Key> keys) {
  const int digits = digitsFor(keys.size());
  bool inOrder = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    appendNumber(keys[i], keys[i].number, digits);
    if (i > 0 && keyLess(keys[i], keys[i - 1])) inOrder = false;
  }
  return inOrder;
}

// The new book: the records in their new places (dest), the trailing part
// record, and when backup, the old book as QV-ADR.BAK beside the book's
// name; then the rename over the book. 0 or errno; the writer's hash is
// the new book's.
int rewriteBook(std::string_view book, platform::File& in, const std::vector<uint32_t>& dest, uint64_t size,
                size_t tail, bool backup, char* window, const SortOptions& options, platform::AtomicWriter& out) {
  out.hashContent();
  if (const platform::Status written = writeSorted(in, dest, options.windowBytes, window, out); !written)
    return written.error();
  if (tail > 0) {
    std::string rest(tail, '\0');
    if (const platform::Status read = readExactAt(in, rest.data(), rest.size(), size - tail); !read)
      return read.error();
    if (!out.write(rest)) return out.error();
  }
  if (!out.ok()) return out.error();
  if (backup) {
    // Beside the book's name, also when that name is a link to a file elsewhere.
    const std::string named = platform::resolveExisting(book).value_or(std::string(book));
    const std::string backupPath = platform::resolveForCreate(directoryOf(named) + std::string(kAddressBookBackup));
    if (const int err = makeBackup(out.targetPath(), backupPath, options.ops); err != 0) return err;
  }
  if (!out.commit()) return out.error();
  return 0;
}

}  // namespace

SortResult sortAddress(std::string_view book, const SortOptions& options) {
  ConsoleSortProgress console(options.console);
  AddressSortProgress& progress = options.progress ? *options.progress : console;
  SortResult result;
  auto opened = platform::File::open(book, platform::Access::Read);
  if (!opened) return opened.error() == ENOENT ? result : failed(result, opened.error());
  std::optional<platform::File> in = *std::move(opened);
  const std::optional<uint64_t> size = in->size();
  if (!size) return failed(result, in->lastError());
  size_t count = static_cast<size_t>(*size / adr::kRecordSize);
  const size_t tail = static_cast<size_t>(*size % adr::kRecordSize);
  if (count < 2) return result;
  if (count > UINT32_MAX) return failed(result, EFBIG);
  std::optional<std::string> appended;
  if (const platform::Status read = appendedAddress(*in, count, appended); !read)
    return failed(result, read.error());

  // One block of memory holds the keys and the sort's entries first, then the
  // window of sorted records, so that its pages are taken from the system
  // once. The window is as large as the book after the duplicate check needs.
  const size_t windowBytes =
      std::max(windowRecords(count, options.windowBytes), windowRecords(count - 1, options.windowBytes)) *
      adr::kRecordSize;
  const size_t entriesAt = (count * sizeof(Key) + alignof(SortEntry) - 1) / alignof(SortEntry) * alignof(SortEntry);
  platform::PageBuffer arena(std::max(windowBytes, entriesAt + 2 * count * sizeof(SortEntry)));
  if (!arena.data) return failed(result, ENOMEM);
  Key* const keyArray = reinterpret_cast<Key*>(arena.data);
  auto* const entries = reinterpret_cast<SortEntry*>(arena.data + entriesAt);

  bool duplicate = false;
  if (const int err = readKeys(*in, count, appended, options.onSurname, keyArray, duplicate); err != 0)
    return failed(result, err);
  if (duplicate) {
    --count;
    result.duplicateDropped = true;
  }
  result.records = count;
  const std::span<Key> keys(keyArray, count);
  const bool inOrder = numberKeys(keys);
  if (inOrder && !duplicate) {
    in.reset();
    result.status = SortStatus::InOrder;
    if (options.marker) options.marker->clear(book);
    return result;
  }

  // Without a change of order (only the duplicate dropped) every record keeps its place.
  std::vector<uint32_t> dest;
  if (inOrder) {
    dest.resize(keys.size());
    for (size_t i = 0; i < dest.size(); ++i) dest[i] = static_cast<uint32_t>(i);
  } else {
    progress.sorting(count);
    dest = sortedPlaces(keys, entries, entries + count);
    progress.writing();
  }
  platform::AtomicWriter out(book, options.ops);
  if (const int err = rewriteBook(book, *in, dest, *size, tail, !inOrder, arena.data, options, out); err != 0)
    return failed(result, err);
  if (!inOrder) progress.done();
  in.reset();
  result.status = inOrder ? SortStatus::InOrder : SortStatus::Sorted;
  if (options.marker) options.marker->clear(book, *out.contentHasher());
  return result;
}

bool autoSortWanted(bool sortSetting, bool syncChangedBook, const platform::ChangeMarker& marker,
                    std::string_view book) {
  if (!sortSetting) return false;
  return syncChangedBook || marker.isSet(book);
}

}  // namespace pyxlet
