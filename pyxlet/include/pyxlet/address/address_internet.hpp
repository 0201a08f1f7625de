#pragma once
// PYXLET.INT, the book of names for Internet addressees: fixed records of
// 155 bytes that also read as text lines (address, "|", first name, "|",
// last name, "|", CR LF; fields space padded to 50). Two header records come
// first; an entry whose address is "*" has been copied into QV.ADR. Here:
// the record format, the lookup of an address in QV.ADR and then PYXLET.INT,
// appending an entry, and the sync that writes the names into QV.ADR.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/change_marker.hpp"
#include "pyxlet/address/address_book.hpp"

namespace pyxlet {

namespace intbook {
inline constexpr std::string_view kFileName = "PYXLET.INT";
inline constexpr size_t kRecordSize = 155;
inline constexpr size_t kFieldLength = 50;
inline constexpr size_t kAddressOffset = 0;
inline constexpr size_t kFirstOffset = 51;
inline constexpr size_t kLastOffset = 102;
inline constexpr size_t kHeaderRecords = 2;
inline constexpr std::string_view kCopied = "*";
inline constexpr std::string_view kHeaderAddress = "AddressBookAutoAdd in QV.CFG should be enabled.";
inline constexpr std::string_view kHeaderFirst = "Do NOT modify this file, please!";
}  // namespace intbook

// One record's fields, trailing spaces removed. A damaged record (short,
// bars missing, NUL bytes) still gives three fields from the fixed offsets.
struct IntEntry {
  std::string address, first, last;
};
IntEntry parseIntRecord(std::string_view record);
// The 155 bytes of a record; longer texts are cut to their field.
std::string intRecord(std::string_view address, std::string_view first, std::string_view last);
// The two header records.
std::string intHeader();

struct AddresseeNames {
  std::string addressee, first, last;
};

// The names from a QV.ADR name: first name up to the first space, last name
// the rest without its leading spaces; without a space both are the name.
AddresseeNames namesFromBookName(std::string_view name);

// Looks the address up in QV.ADR (entries still named "UUCP" do not count).
// Nothing when the book is missing or does not know it; error gets the
// errno of a read failure (0 otherwise).
std::optional<AddresseeNames> lookUpInBook(std::string_view book, std::string_view address, int& error);

// Looks the address up in PYXLET.INT, first giving a file shorter than one
// record its two header records (crash-safely, through ops).
std::optional<AddresseeNames> lookUpInInternetBook(std::string_view intFile, std::string_view address,
                                                   int& error,
                                                   const platform::FileOps& ops = platform::FileOps::system());

// Appends an entry after the last whole record; a part record at the end is
// first padded with spaces to a whole one, so that every entry stays on its
// record boundary. Returns 0 or the errno; on failure the file keeps its
// old length.
int appendInternetEntry(std::string_view intFile, std::string_view address, std::string_view first,
                        std::string_view last);

struct SyncResult {
  bool noted = false;        // an entry was pending or copied
  bool bookChanged = false;  // a name was written into QV.ADR
  bool deleted = false;      // PYXLET.INT was finished and removed
  int error = 0;             // errno of a failure; the work done before it stays
};

// Writes the names of PYXLET.INT into the QV.ADR entries that still lack
// them, when PYXLET.INT's change marker is set and both files exist. Each
// write is one whole record at its own place (through ops.write); neither
// file grows. An entry whose name a QV.ADR record of its address already
// holds (a sync that stopped between its two writes) is only marked copied,
// so the next sync finishes what a failed one began.
// What the sync tells: each name it writes into the book.
class SyncProgress {
 public:
  virtual ~SyncProgress() = default;
  virtual void bookEntryNamed(std::string_view /*name*/) {}
};
SyncResult syncInternetBook(std::string_view intFile, std::string_view book, platform::ChangeMarker& marker,
                            SyncProgress& progress, const platform::FileOps& ops = platform::FileOps::system());
// The same with the names on the console ("Pyxlet modified Address Book : NAME").
SyncResult syncInternetBook(std::string_view intFile, std::string_view book, platform::ChangeMarker& marker,
                            const ConsoleLine& console,
                            const platform::FileOps& ops = platform::FileOps::system());

}  // namespace pyxlet
