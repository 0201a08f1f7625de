/*
 * Finds the name for an Internet address in two files of fixed-size records, adds new names to the
 * second file, and later copies them into the first. Lookups and sync share one chunked reader,
 * which hands whole records to a callback until that returns true. The sync writes a name into the
 * address book first and only then marks its entry as copied, so an interrupted run can be
 * repeated. Once each named entry is copied, the file of new names is deleted.
 */
#include "pyxlet/address/address_internet.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"

namespace pyxlet {

namespace {

using intbook::kFieldLength;
using intbook::kRecordSize;

std::string intField(std::string_view record, size_t offset) {
  // substr would throw for an offset past the end, so a short record gives an empty field instead.
  if (offset >= record.size()) return {};
  return std::string(platform::trimRight(record.substr(offset, kFieldLength), platform::kSpaceOrNul));
}

// PYXLET.INT holds 50 characters of an address: a longer one matches by them.
bool sameAddress(std::string_view bookAddress, std::string_view entryAddress) {
  // An empty entry address would otherwise match a book record that has no address.
  if (entryAddress.empty()) return false;
  if (bookAddress == entryAddress) return true;
  // With fields of 50 characters, an entry of exactly 50 matches a book address of 60 that begins
  // with it, while an entry of 49 must match in full.
  return entryAddress.size() == kFieldLength && bookAddress.substr(0, kFieldLength) == entryAddress;
}

// Calls visit(index from 0, record) for every whole record of the file until
// it returns true; a failure when the file cannot be read.
template <typename Visit>
platform::Status forEachRecord(platform::File& file, size_t recordSize, Visit visit) {
  const std::optional<uint64_t> size = file.size();
  if (!size) return platform::Status::failure(file.lastError());
  // The division drops an incomplete record at the end of the file, so visit never sees one.
  const uint64_t count = *size / recordSize;
  // At least one record, even if a record is larger than the chunk. Records of 200 bytes would
  // give 262144 / 200 = 1310 a chunk, and 3000 of them would be read as 1310, 1310 and 380.
  const uint64_t perChunk = std::max<uint64_t>(1, (256 * 1024) / recordSize);
  // No larger than the file: a small book is not worth a quarter megabyte.
  std::vector<char> chunk(static_cast<size_t>(std::min(perChunk, count) * recordSize));
  for (uint64_t first = 0; first < count; first += perChunk) {
    const size_t n = static_cast<size_t>(std::min(perChunk, count - first));
    const long got = file.readAt(chunk.data(), n * recordSize, first * recordSize);
    if (got < 0) return platform::Status::failure(file.lastError());
    const size_t whole = static_cast<size_t>(got) / recordSize;  // a file that shrank meanwhile
    for (size_t i = 0; i < whole; ++i)
      if (visit(first + i, std::string_view(chunk.data() + i * recordSize, recordSize))) return {};
    // Fewer records than asked for means the file ended early. That ends the walk without a
    // failure.
    if (whole < n) return {};
  }
  return {};
}

platform::Status writeAt(platform::File& file, std::string_view data, uint64_t offset) {
  if (!file.seek(offset) || !file.write(data)) return platform::Status::failure(file.lastError());
  return {};
}

// The sync's writes, through the replaceable write call; short writes go on.
platform::Status writeAt(platform::File& file, std::string_view data, uint64_t offset,
                         const platform::FileOps& ops) {
  if (!file.seek(offset)) return platform::Status::failure(file.lastError());
  while (!data.empty()) {
    const long n = ops.write(file.fd(), data.data(), data.size());
    // Nothing was written when a signal interrupts the call, so the same data is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return platform::Status::fromErrno();
    // A write that takes no bytes counts as an I/O error, since the loop would otherwise not end.
    if (n == 0) return platform::Status::failure(EIO);
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// The QV.ADR name field for a name: cut to 50, trailing spaces NUL.
std::string bookNameField(std::string_view name) {
  // Trimmed before the fill, because findBookEntry compares the whole field byte by byte and a
  // stray space would hide a name that is already there.
  const std::string_view kept = platform::trimRight(name.substr(0, adr::kNameLength), platform::kSpaceOrNul);
  return platform::fitted(kept, adr::kNameLength, '\0');
}

}  // namespace

IntEntry parseIntRecord(std::string_view record) {
  return {intField(record, intbook::kAddressOffset), intField(record, intbook::kFirstOffset),
          intField(record, intbook::kLastOffset)};
}

// All three fields have a fixed width, so that a record's place in the file is its index times the
// record size.
std::string intRecord(std::string_view address, std::string_view first, std::string_view last) {
  return platform::fitted(address, kFieldLength, ' ') + "|" + platform::fitted(first, kFieldLength, ' ') + "|" +
         platform::fitted(last, kFieldLength, ' ') + "|\r\n";
}

std::string intHeader() {
  const std::string rule(kFieldLength, '-');
  return intRecord(intbook::kHeaderAddress, intbook::kHeaderFirst, " ") + intRecord(rule, rule, rule);
}

// Splits at the first space: "Ann van Dam" gives "Ann" and "van Dam". A name without a space, such
// as "Sales", serves as first name, last name and addressee alike.
AddresseeNames namesFromBookName(std::string_view name) {
  AddresseeNames names;
  names.addressee = std::string(name);
  const size_t space = name.find(' ');
  if (space == std::string_view::npos) {
    names.first = names.last = names.addressee;
  } else {
    names.first = std::string(name.substr(0, space));
    std::string_view rest = name.substr(space + 1);
    rest = platform::trimLeft(rest);
    names.last = std::string(rest);
  }
  return names;
}

// An empty result with error 0 means the address is not in the book, and a missing book counts as
// that too. Any other failure to open or read is put in error.
std::optional<AddresseeNames> lookUpInBook(std::string_view book, std::string_view address, int& error) {
  error = 0;
  auto file = platform::File::open(book, platform::Access::Read);
  if (!file) {
    if (file.error() != ENOENT) error = file.error();
    return std::nullopt;
  }
  std::optional<AddresseeNames> found;
  const platform::Status read = forEachRecord(*file, adr::kRecordSize, [&](uint64_t, std::string_view rec) {
    // A record of this address without a name is passed over, as a later one may have a name.
    if (adrInternet(rec) != address || adrHasNoName(rec)) return false;
    found = namesFromBookName(adrName(rec));
    return true;
  });
  error = read.error();
  return found;
}

std::optional<AddresseeNames> lookUpInInternetBook(std::string_view intFile, std::string_view address,
                                                   int& error, const platform::FileOps& ops) {
  error = 0;
  // A file that is missing or too short for one record is first replaced by one with just the
  // header, so the open below finds a file.
  if (platform::fileSize(intFile).value_or(0) < kRecordSize) {
    if (const int err = platform::replaceFile(platform::resolveForCreate(intFile), intHeader(), ops)) {
      error = err;
      return std::nullopt;
    }
  }
  auto file = platform::File::open(intFile, platform::Access::Read);
  if (!file) {
    error = file.error();
    return std::nullopt;
  }
  std::optional<AddresseeNames> found;
  const platform::Status read = forEachRecord(*file, kRecordSize, [&](uint64_t, std::string_view rec) {
    const IntEntry e = parseIntRecord(rec);
    // The entry holds only kFieldLength characters of an address, so the one sought is cut to the
    // same length. An empty address field never matches.
    if (e.address != address.substr(0, kFieldLength) || e.address.empty()) return false;
    found = AddresseeNames{e.first + " " + e.last, e.first, e.last};
    return true;
  });
  error = read.error();
  return found;
}

// Returns 0 or an error number. A file too short for one record is written anew, with the header
// before the entry.
int appendInternetEntry(std::string_view intFile, std::string_view address, std::string_view first,
                        std::string_view last) {
  const std::string entry = intRecord(address, first, last);
  if (platform::fileSize(intFile).value_or(0) < kRecordSize)
    return platform::replaceFile(platform::resolveForCreate(intFile), intHeader() + entry);
  auto file = platform::File::open(intFile, platform::Access::ReadWrite);
  if (!file) return file.error();
  const std::optional<uint64_t> size = file->size();
  if (!size) return file->lastError();
  const size_t part = static_cast<size_t>(*size % kRecordSize);
  // Fills an incomplete last record with spaces so that the entry starts on a record boundary.
  // With records of 155 bytes, a file of 320 has a part of 10, gets 145 spaces, and the entry
  // starts at 465 = 3 * 155.
  const std::string data = std::string(part ? kRecordSize - part : 0, ' ') + entry;
  platform::Status written = writeAt(*file, data, *size);
  if (written && !file->sync()) written = platform::Status::failure(file->lastError());
  if (!written) {
    // Back to the old size, so that no half-written entry is left behind.
    file->truncate(*size);
    return written.error();
  }
  // Closing can still report a failed write, so its result counts as well.
  return file->close() ? 0 : file->lastError();
}

namespace {

// A PYXLET.INT entry after the header: its place, its bytes and its fields.
struct IntBookEntry {
  // Counted from the start of the file with the header included, so that index times kRecordSize
  // is the offset to write to.
  uint64_t index;
  std::string record;
  IntEntry fields;
};

// The QV.ADR record that an entry's name goes into: the first of its
// address that has no name yet, or one that holds this name already,
// because an earlier sync stopped between its two writes.
struct BookMatch {
  uint64_t index = 0;
  std::string record;
  bool alreadyNamed = false;
};

// A failure when the book cannot be read.
platform::Status findBookEntry(platform::File& book, std::string_view address, std::string_view nameField,
                   std::optional<BookMatch>& match) {
  match.reset();
  return forEachRecord(book, adr::kRecordSize, [&](uint64_t i, std::string_view rec) {
    if (!sameAddress(adrInternet(rec), address)) return false;
    const std::string_view field = rec.substr(adr::kNameOffset, adr::kNameLength);
    const bool alreadyNamed = field == nameField;
    // A name field that begins with the address itself counts as having no name and may be
    // replaced. A record with some other name is passed over and the search goes on.
    if (!alreadyNamed && !adrHasNoName(rec) && field.substr(0, address.size()) != address) return false;
    match = BookMatch{i, std::string(rec), alreadyNamed};
    return true;
  });
}

// One entry: its name into the book's record (unless there already), then
// the entry marked copied. 0 or errno.
int copyEntry(IntBookEntry& e, platform::File& ints, platform::File& adrs, const platform::FileOps& ops,
              SyncProgress& progress, SyncResult& result) {
  // Cut first and trimmed after, because the cut may leave a space at the end. The length of this
  // text is also the count byte stored in the book: "Ann Lee" gives 7.
  const std::string name(
      platform::trimRight((e.fields.first + " " + e.fields.last).substr(0, adr::kNameLength), platform::kSpaceOrNul));
  const std::string nameField = bookNameField(name);
  std::optional<BookMatch> match;
  if (const platform::Status found = findBookEntry(adrs, e.fields.address, nameField, match); !found)
    return found.error();
  // No matching record is not an error. The entry stays unmarked, which keeps the file from being
  // deleted.
  if (!match) return 0;
  result.noted = true;
  if (!match->alreadyNamed) {
    match->record.replace(adr::kNameOffset, adr::kNameLength, nameField);
    match->record[adr::kCountOffset] = static_cast<char>(name.size());
    if (const platform::Status written = writeAt(adrs, match->record, match->index * adr::kRecordSize, ops);
        !written)
      return written.error();
    result.bookChanged = true;
    progress.bookEntryNamed(name);
  }
  // Only the address field is overwritten; the names stay in the record.
  e.record.replace(0, kFieldLength, platform::fitted(intbook::kCopied, kFieldLength, ' '));
  if (const platform::Status written = writeAt(ints, e.record, e.index * kRecordSize, ops); !written)
    return written.error();
  // The copy in memory must change too, as the caller's final check reads it and not the file.
  e.fields.address = std::string(intbook::kCopied);
  return 0;
}

// The texts of the sync, one console line each.
class ConsoleSyncProgress final : public SyncProgress {
 public:
  explicit ConsoleSyncProgress(const ConsoleLine& console) : console_(console) {}
  void bookEntryNamed(std::string_view name) override {
    if (console_) console_("Pyxlet modified Address Book : " + std::string(name));
  }

 private:
  // Refers to the caller's function, which must outlive this object.
  const ConsoleLine& console_;
};

}  // namespace

// Does nothing unless both files exist and the marker is set for intFile. After an error the
// marker is not cleared, so a later call takes up the remaining entries.
SyncResult syncInternetBook(std::string_view intFile, std::string_view book, platform::ChangeMarker& marker,
                            SyncProgress& progress, const platform::FileOps& ops) {
  SyncResult result;
  if (!platform::isFile(intFile) || !platform::isFile(book) || !marker.isSet(intFile))
    return result;
  auto ints = platform::File::open(intFile, platform::Access::ReadWrite);
  if (!ints) return {false, false, false, ints.error()};
  auto adrs = platform::File::open(book, platform::Access::ReadWrite);
  if (!adrs) return {false, false, false, adrs.error()};

  std::vector<IntBookEntry> entries;
  const auto collect = [&](uint64_t i, std::string_view rec) {
    if (i >= intbook::kHeaderRecords) entries.push_back({i, std::string(rec), parseIntRecord(rec)});
    // Returning false keeps the reader going to the last record.
    return false;
  };
  if (const platform::Status read = forEachRecord(*ints, kRecordSize, collect); !read)
    return {false, false, false, read.error()};

  for (IntBookEntry& e : entries) {
    // Entries without a first name and those copied earlier need no write, but they count as
    // noted, so a file holding nothing else can still be finished.
    if (e.fields.first.empty() || e.fields.address == intbook::kCopied) {
      result.noted = true;
      continue;
    }
    if (const int err = copyEntry(e, *ints, *adrs, ops, progress, result); err != 0) {
      result.error = err;
      return result;
    }
  }
  // Both files are closed before intFile may be deleted, and a failed close prevents the deletion.
  if (!adrs->close()) result.error = adrs->lastError();
  else if (!ints->close()) result.error = ints->lastError();
  if (result.error != 0) return result;

  // Finished when every entry with a name is copied: the file goes.
  const bool finished = std::all_of(entries.begin(), entries.end(), [](const IntBookEntry& e) {
    // An entry with only a last name is never copied, yet it is not empty either, so it keeps the
    // file.
    return e.fields.address == intbook::kCopied || (e.fields.first.empty() && e.fields.last.empty());
  });
  // all_of is true for an empty list, so noted is what keeps a file with just its header from
  // being deleted.
  if (result.noted && finished) {
    const platform::Status deleted = platform::deleteFile(intFile);
    result.error = deleted.error();
    result.deleted = deleted.ok();
  } else {
    // With the marker cleared, the next call returns at once until the marker is set again.
    marker.clear(intFile);
  }
  return result;
}

SyncResult syncInternetBook(std::string_view intFile, std::string_view book, platform::ChangeMarker& marker,
                            const ConsoleLine& console, const platform::FileOps& ops) {
  ConsoleSyncProgress progress(console);
  return syncInternetBook(intFile, book, marker, progress, ops);
}

}  // namespace pyxlet
