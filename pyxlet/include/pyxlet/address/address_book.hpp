#pragma once
// The host mail reader's address book QV.ADR: fixed records of 768 bytes of
// which only the name (count byte, 50 bytes) and the Internet address (60
// bytes) are ours; every other byte is copied unchanged. The sort orders the
// book by name or surname, drops a duplicate entry that the reader appended
// for an Internet address the book already holds, keeps the old book as
// QV-ADR.BAK and replaces QV.ADR crash-safely.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/change_marker.hpp"

namespace pyxlet {

namespace adr {
inline constexpr size_t kRecordSize = 768;
inline constexpr size_t kCountOffset = 0;
inline constexpr size_t kNameOffset = 1;
inline constexpr size_t kNameLength = 50;
inline constexpr size_t kInternetOffset = 72;
inline constexpr size_t kInternetLength = 60;
// The name of an entry added for an Internet address without a known name.
inline constexpr std::string_view kNoName{"UUCP\0", 5};
}  // namespace adr

inline constexpr std::string_view kAddressBookBackup = "QV-ADR.BAK";

// Fields of one record (a record shorter than 768 bytes reads as padded with NULs).
std::string adrName(std::string_view record);      // up to the first NUL
std::string adrInternet(std::string_view record);  // up to the first NUL
bool adrHasNoName(std::string_view record);        // the name field begins "UUCP" NUL

// The sort key of a record without its number: the name, trailing spaces
// removed, only the part after the last space when sorting on the surname,
// upper-cased.
std::string adrSortName(std::string_view record, bool onSurname);
// The whole key: the name part followed by the record number (from 1) with
// leading zeros in `digits` places (5 unless the book has more records).
std::string adrSortKey(std::string_view record, bool onSurname, uint32_t number, int digits = 5);

// The console text of the sort, one call per line.
using ConsoleLine = std::function<void(std::string_view)>;

// What the sort tells while it works, only when the book is out of order:
// sorting (the records after the duplicate check), writing, and done once
// the new book has replaced the old one.
class AddressSortProgress {
 public:
  virtual ~AddressSortProgress() = default;
  virtual void sorting(size_t /*records*/) {}
  virtual void writing() {}
  virtual void done() {}
};

struct SortOptions {
  bool onSurname = false;                     // SORTONSURNAME=
  platform::ChangeMarker* marker = nullptr;   // cleared for the book when the sort succeeded
  ConsoleLine console;                        // may be empty: the sort's texts, unless progress
  AddressSortProgress* progress = nullptr;    // told instead of the console
  platform::FileOps ops = platform::FileOps::system();
  // Memory for the sorted records at a time: a larger book is written in
  // several passes over the old one (tests make it small to cross them).
  size_t windowBytes = size_t{40} << 20;
};

enum class SortStatus {
  TooSmall,   // missing, or fewer than 2 records: nothing done
  InOrder,    // no rewrite, no backup (a duplicate last entry may have been dropped)
  Sorted,     // rewritten, the old book in QV-ADR.BAK
  Failed,     // error holds the errno; QV.ADR is as it was
};

struct SortResult {
  SortStatus status = SortStatus::TooSmall;
  int error = 0;
  size_t records = 0;          // records after the duplicate check
  bool duplicateDropped = false;
};

// Sorts the book named (normally "QV.ADR" in the current directory); the
// backup goes beside it. A trailing part record (a length that is not a
// multiple of 768) is kept after the records, byte for byte.
SortResult sortAddress(std::string_view book, const SortOptions& options);

// The automatic sort at the start of a reply: wanted when SORTADDRESSBOOK=YES
// and the Internet address sync changed the book or the book's change marker
// is set.
bool autoSortWanted(bool sortSetting, bool syncChangedBook, const platform::ChangeMarker& marker,
                    std::string_view book);

}  // namespace pyxlet
