// Arbitrary bytes as a tag file, sorted in small runs. Whatever the bytes,
// the sorted file is what the rules give, read plainly: the first ten lines
// as they were (each ended by CR LF), then every other distinct non-empty
// line once in byte order; a file of fewer than ten lines stays as it was;
// no work or run file is left. Sorting the result again changes nothing.
// While another sort holds the work file's lock, the sort is refused and
// the file stays as it was.
//
// Byte 0: bits 0-4 the run size, 11 + 3 x the number (runs of 11 to 104
// lines, so that a few hundred bytes make several runs and the merge), bit 5 the tag file in
// a folder of its own (the run files' lock is then a second PYXTOP.TMP in
// the program directory), bit 6 another sort holds the lock. The rest is the
// tag file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/work_lock.hpp"
#include "pyxlet/tags/tag_sort.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The lines of a file as every tag file reader splits them: CR LF, LF and a
// lone CR end a line; a last line without an end counts when not empty.
std::vector<std::string> linesOf(std::string_view file) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] != '\r' && file[i] != '\n') continue;
    lines.emplace_back(file.substr(start, i - start));
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < file.size()) lines.emplace_back(file.substr(start));
  return lines;
}

std::string sortedByTheRules(std::string_view file) {
  const std::vector<std::string> lines = linesOf(file);
  std::string out;
  std::set<std::string> rest;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i < 10) out += lines[i] + "\r\n";
    else if (!lines[i].empty()) rest.insert(lines[i]);
  }
  for (const std::string& line : rest) out += line + "\r\n";
  return out;
}

// Every name in the scratch folder and the tag folder but the tag file.
std::vector<std::string> leftovers(const std::string& tagName) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pyxfuzz::scratchDir())) {
    const std::string rel = std::filesystem::relative(e.path(), pyxfuzz::scratchDir()).string();
    if (rel != tagName && !e.is_directory()) names.push_back(rel);
  }
  return names;
}

pyxlet::TagSortResult sort(const std::string& tag, long runSize) {
  platform::FakeClock clock(platform::Date{2026, 1, 5, 1}, 0);
  pyxfuzz::EventTerminal term(clock, {}, {});
  textui::Ui ui(term);
  pyxlet::TagSortOptions o;
  o.memoryBytes = 10240 + static_cast<size_t>(runSize) * 64;
  // The disk is not what is tested: no waiting for it.
  o.ops.fsync = [](int) { return 0; };
  o.ops.syncDirectory = [](int) { return 0; };
  o.ops.startWriteback = [](int) { return 0; };
  // Names relative to the scratch folder: each component costs the resolver.
  return pyxlet::sortTagFile(ui, tag, "./", o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const long runSize = 11 + 3 * (data[0] & 31);
  const bool ownFolder = data[0] & 32, locked = data[0] & 64;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  pyxfuzz::InScratchDir here;
  pyxfuzz::Cleanup cleanup;
  if (ownFolder) ::mkdir("tags", 0700);
  const std::string tagName = ownFolder ? "tags/PYXLET.TAG" : "PYXLET.TAG";
  const std::string& tag = cleanup.add(tagName);
  pyxfuzz::putFile(tag, file);

  if (locked) {
    platform::WorkLock other = platform::WorkLock::take(ownFolder ? "tags/PYXTOP.TMP" : "PYXTOP.TMP");
    check(other.held());
    other.removeWhenReleased();
    check(sort(tag, runSize).outcome == pyxlet::TagSortResult::Outcome::Busy);
    check(pyxfuzz::getFile(tag) == file);
    other.release();
    check(leftovers(tagName).empty());
    return 0;
  }

  const bool tooFew = linesOf(file).size() < 10;
  const pyxlet::TagSortResult first = sort(tag, runSize);
  check(leftovers(tagName).empty());
  const std::string sorted = pyxfuzz::getFile(tag);
  if (tooFew) {
    check(first.outcome == pyxlet::TagSortResult::Outcome::TooFewLines);
    check(sorted == file);
    return 0;
  }
  check(first.outcome == pyxlet::TagSortResult::Outcome::Sorted);
  check(sorted == sortedByTheRules(file));
  check(sort(tag, runSize).outcome == pyxlet::TagSortResult::Outcome::Sorted);
  check(pyxfuzz::getFile(tag) == sorted);
  check(leftovers(tagName).empty());
  return 0;
}
