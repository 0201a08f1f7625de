// Arbitrary bytes as QV.ADR and PYXLET.INT (the first two bytes say how many
// of the rest are QV.ADR). The sync, the lookups and the sort must take every
// path without crashing; the sync never changes a file's length; the sort
// gives back the same records (less a dropped duplicate last one), keeps the
// old book as the backup, and sorting the result again works.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/change_marker.hpp"
#include "platform/files.hpp"
#include "pyxlet/address_book.hpp"
#include "pyxlet/address_internet.hpp"

namespace {

const std::string& scratchDirectory() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "pyxadrfuzzXXXXXX").string();
    if (!::mkdtemp(d.data())) std::abort();
    return d + "/";
  }();
  return dir;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string get(const std::string& path) { return platform::readWholeFile(path).value_or(""); }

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
  const std::string dir = scratchDirectory();
  const std::string book = dir + "QV.ADR", ints = dir + "PYXLET.INT", backup = dir + "QV-ADR.BAK";
  std::filesystem::remove(dir + "STATE.CHG");
  std::filesystem::remove(backup);
  put(book, bytes.substr(0, split));
  put(ints, bytes.substr(split));
  platform::ChangeMarker marker(dir + "STATE.CHG");

  const size_t bookLength = split, intLength = bytes.size() - split;
  const pyxlet::SyncResult sync = pyxlet::syncInternetBook(ints, book, marker, {});
  check(sync.error == 0);
  check(get(book).size() == bookLength);
  check(sync.deleted ? platform::fileExists(ints) == 0 : get(ints).size() == intLength);

  int error = 0;
  for (const char* address : {"a@b.c", "*", ""}) {
    (void)pyxlet::lookUpInBook(book, address, error);
    check(error == 0);
    (void)pyxlet::lookUpInInternetBook(ints, address, error);
    check(error == 0);
  }

  // Crash safety is tested elsewhere; without fsync the fuzzer runs many times faster.
  pyxlet::SortOptions options;
  options.ops = platform::FileOps::system();
  options.ops.fsync = [](int) { return 0; };
  options.marker = &marker;
  const std::string before = get(book);
  const pyxlet::SortResult sorted = pyxlet::sortAddress(book, options);
  check(sorted.status != pyxlet::SortStatus::Failed);
  const std::string after = get(book);
  std::vector<std::string> was = records(before), now = records(after);
  if (sorted.duplicateDropped) was.pop_back();
  const size_t tail = before.size() % pyxlet::adr::kRecordSize;
  check(after.size() == was.size() * pyxlet::adr::kRecordSize + tail);
  check(after.compare(after.size() - tail, tail, before, before.size() - tail, tail) == 0);
  std::sort(was.begin(), was.end());
  std::sort(now.begin(), now.end());
  check(was == now);
  if (sorted.status == pyxlet::SortStatus::Sorted) check(get(backup) == before);
  else check(platform::fileExists(backup) == 0);
  if (sorted.status != pyxlet::SortStatus::TooSmall) {
    check(!marker.isSet(book));
    // The record numbers are part of the keys, so a second sort may still move
    // records (a name that is another's prefix followed by digits); it works all the same.
    check(pyxlet::sortAddress(book, options).status != pyxlet::SortStatus::Failed);
  }
  return 0;
}
