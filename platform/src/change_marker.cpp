// The state file is text, one record per tracked file and line:
//   <absolute path> TAB <size> TAB <modification time, seconds> TAB w:<hash, 16 hex digits> LF
// The "w:" names the word-wise content hash. Records of the byte-wise hash
// used before (16 hex digits without a tag) no longer parse, so their files
// read as changed once and are processed again: never a wrong "unchanged".
// The path comes first and the record is read from the right, so a path may
// hold any byte but LF. Lines that do not parse are dropped (their files then
// read as changed, which only means they are processed again).
//
// The marker is set when the size or the content hash differ from the record.
// The modification time is recorded but deliberately not compared: an editor
// that saves unchanged content (or a `touch`) does not mark a file changed,
// while any real edit does, even one that keeps the size and the second.
#include "platform/change_marker.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/content_hash.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"

namespace platform {
namespace {

struct Record {
  uint64_t size = 0;
  int64_t mtime = 0;
  uint64_t hash = 0;
};

using Records = std::map<std::string, Record>;

constexpr std::string_view kHashTag = "w:";

std::optional<std::string> canonicalName(std::string_view file) {
  auto resolved = resolveExisting(file);
  if (!resolved) return std::nullopt;
  char real[PATH_MAX];
  if (!::realpath(resolved->c_str(), real)) return std::nullopt;
  return std::string(real);
}

// The record of the file as it is now; its hash from `known` when that hashed
// as many bytes as the file holds.
std::optional<Record> recordOf(const std::string& path, const ContentHasher* known = nullptr) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (known && known->length() == static_cast<uint64_t>(st.st_size))
    return Record{static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtime), known->value()};
  auto hash = contentHash(path);
  if (!hash) return std::nullopt;
  return Record{static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtime), *hash};
}

template <typename T>
bool parseNumber(std::string_view text, T& out, int base = 10) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

Records load(const std::string& stateFile) {
  Records records;
  auto text = readWholeFile(stateFile);
  if (!text) return records;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t t3 = line.rfind('\t');
    if (t3 == std::string_view::npos || t3 == 0) continue;
    size_t t2 = line.rfind('\t', t3 - 1);
    if (t2 == std::string_view::npos || t2 == 0) continue;
    size_t t1 = line.rfind('\t', t2 - 1);
    if (t1 == std::string_view::npos || t1 == 0) continue;
    Record r;
    if (!parseNumber(line.substr(t1 + 1, t2 - t1 - 1), r.size) ||
        !parseNumber(line.substr(t2 + 1, t3 - t2 - 1), r.mtime) ||
        !line.substr(t3 + 1).starts_with(kHashTag) ||
        !parseNumber(line.substr(t3 + 1 + kHashTag.size()), r.hash, 16))
      continue;
    records[std::string(line.substr(0, t1))] = r;
  }
  return records;
}

std::string serialize(const Records& records) {
  std::string out;
  char hex[17];
  for (const auto& [path, r] : records) {
    auto [end, ec] = std::to_chars(hex, hex + 16, r.hash, 16);
    (void)ec;
    std::string h(hex, end);
    out += path;
    out += '\t';
    out += std::to_string(r.size);
    out += '\t';
    out += std::to_string(r.mtime);
    out += '\t';
    out += kHashTag;
    out += std::string(16 - h.size(), '0') + h;
    out += '\n';
  }
  return out;
}

}  // namespace

ChangeMarker::ChangeMarker(std::string stateFile, FileOps ops)
    : stateFile_(std::move(stateFile)), ops_(std::move(ops)) {}

bool ChangeMarker::isSet(std::string_view file) const {
  auto path = canonicalName(file);
  if (!path) return true;
  auto now = recordOf(*path);
  if (!now) return true;
  Records records = load(stateFile_);
  auto it = records.find(*path);
  if (it == records.end()) return true;
  return it->second.size != now->size || it->second.hash != now->hash;
}

bool ChangeMarker::clear(std::string_view file) { return stamp(file, nullptr); }

bool ChangeMarker::clear(std::string_view file, const ContentHasher& content) { return stamp(file, &content); }

bool ChangeMarker::stamp(std::string_view file, const ContentHasher* content) {
  auto path = canonicalName(file);
  if (!path) return false;
  auto now = recordOf(*path, content);
  if (!now) return false;
  Records records = load(stateFile_);
  records[*path] = *now;
  return replaceFile(stateFile_, serialize(records), ops_) == 0;
}

std::optional<uint64_t> contentHash(std::string_view file) {
  auto f = File::open(file, Access::Read);
  if (!f) return std::nullopt;
  ContentHasher hasher;
  // Blocks of up to 1 MiB, no larger than the file needs (a small settings
  // file is hashed at every start), and not cleared before use.
  const uint64_t size = f->size().value_or(uint64_t{1} << 20);
  const size_t blockSize = static_cast<size_t>(std::clamp<uint64_t>(size + 1, 4096, uint64_t{1} << 20));
  std::unique_ptr<char[]> block(new char[blockSize]);
  for (;;) {
    long n = f->read(block.get(), blockSize);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    hasher.add(std::string_view(block.get(), static_cast<size_t>(n)));
  }
  return hasher.value();
}

}  // namespace platform
