// Arbitrary bytes as QV.ADR and PYXLET.INT (the first two bytes say how many
// of the rest are QV.ADR). The sync, the lookups and the sort must take every
// path without crashing; the sync never changes a file's length; the sort
// gives back the same records (less a dropped duplicate last one), keeps the
// old book as the backup, and sorting the result again works. No rewrite
// leaves a temporary file behind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/change_marker.hpp"
#include "platform/files.hpp"
#include "pyxlet/address/address_book.hpp"
#include "pyxlet/address/address_internet.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> records(const std::string& book) {
  std::vector<std::string> r;
  for (size_t i = 0; i + pyxlet::adr::kRecordSize <= book.size(); i += pyxlet::adr::kRecordSize)
    r.push_back(book.substr(i, pyxlet::adr::kRecordSize));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t split = std::min(bytes.size(), size_t{data[0]} * 256 + data[1]);
  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  const std::string& book = cleanup.add("QV.ADR");
  const std::string& ints = cleanup.add("PYXLET.INT");
  const std::string& backup = cleanup.add("QV-ADR.BAK");
  const std::string& state = cleanup.add("STATE.CHG");
  pyxfuzz::putFile(book, std::string_view(bytes).substr(0, split));
  pyxfuzz::putFile(ints, std::string_view(bytes).substr(split));
  const platform::FileOps ops = pyxfuzz::unsyncedOps();
  platform::ChangeMarker marker(state, ops);

  const size_t bookLength = split, intLength = bytes.size() - split;
  const pyxlet::SyncResult sync = pyxlet::syncInternetBook(ints, book, marker, {}, ops);
  check(sync.error == 0);
  check(pyxfuzz::getFile(book).size() == bookLength);
  check(sync.deleted ? platform::fileExists(ints) == platform::EntryKind::None
                     : pyxfuzz::getFile(ints).size() == intLength);

  int error = 0;
  for (const char* address : {"a@b.c", "*", ""}) {
    (void)pyxlet::lookUpInBook(book, address, error);
    check(error == 0);
    (void)pyxlet::lookUpInInternetBook(ints, address, error, ops);
    check(error == 0);
  }

  pyxlet::SortOptions options;
  options.ops = ops;
  options.marker = &marker;
  const std::string before = pyxfuzz::getFile(book);
  const pyxlet::SortResult sorted = pyxlet::sortAddress(book, options);
  check(sorted.status != pyxlet::SortStatus::Failed);
  const std::string after = pyxfuzz::getFile(book);
  std::vector<std::string> was = records(before), now = records(after);
  if (sorted.duplicateDropped) was.pop_back();
  const size_t tail = before.size() % pyxlet::adr::kRecordSize;
  check(after.size() == was.size() * pyxlet::adr::kRecordSize + tail);
  check(after.compare(after.size() - tail, tail, before, before.size() - tail, tail) == 0);
  std::sort(was.begin(), was.end());
  std::sort(now.begin(), now.end());
  check(was == now);
  if (sorted.status == pyxlet::SortStatus::Sorted) check(pyxfuzz::getFile(backup) == before);
  else check(platform::fileExists(backup) == platform::EntryKind::None);
  if (sorted.status != pyxlet::SortStatus::TooSmall) {
    check(!marker.isSet(book));
    // The record numbers are part of the keys, so a second sort may still move
    // records (a name that is another's prefix followed by digits); it works all the same.
    check(pyxlet::sortAddress(book, options).status != pyxlet::SortStatus::Failed);
  }
  // Only the files named above may be here: every rewrite's temporary is gone.
  for (const std::string& name : pyxfuzz::namesHere())
    check(name == book || name == ints || name == backup || name == state);
  return 0;
}
