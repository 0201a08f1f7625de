#pragma once
// What the fuzz targets share: one scratch folder per process, reused by
// every input and removed however the process ends; cheap file writes; and
// the splitting and stretching that shape one fuzz input into several files
// or into sizes beyond a reader's limits. See fuzz/README.md.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"

// Marks a target's own model and checking code: its branches are no coverage
// of the code under test (the fuzzer would keep inputs for them), and
// tracing them costs time.
#if defined(__clang__)
#define PYXFUZZ_MODEL __attribute__((no_sanitize("coverage")))
#else
#define PYXFUZZ_MODEL
#endif

namespace pyxfuzz {

inline constexpr std::string_view kScratchPrefix = "pyx-fuzz-";

// Removes the scratch folders of fuzzer processes that no longer run. A crash,
// a timeout or a kill ends libFuzzer with _Exit, which skips the exit handler,
// so the next process tidies up after it.
inline void sweepDeadScratchDirs(const std::filesystem::path& temp) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(temp, ec)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, kScratchPrefix.size(), kScratchPrefix) != 0) continue;
    const long pid = std::strtol(name.c_str() + kScratchPrefix.size(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(e.path(), ignored);
  }
}

// The process's scratch folder "$TMPDIR/pyx-fuzz-<pid>-XXXXXX" (absolute),
// made on first use and removed at exit.
inline const std::string& scratchDir() {
  // Never freed: the exit handler still needs the name.
  static const std::string* dir = [] {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    sweepDeadScratchDirs(temp);
    std::string pattern =
        (temp / (std::string(kScratchPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* name = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratchDir(), ec);
    });
    return name;
  }();
  return *dir;
}

inline std::string scratchPath(std::string_view name) { return scratchDir() + "/" + std::string(name); }

// While it lives, the current directory is the scratch folder, so the code
// under test resolves short relative names (every component of a path costs
// the resolver a stat or two). The old directory comes back afterwards:
// libFuzzer writes new inputs by the names it was given, maybe relative ones.
class InScratchDir {
 public:
  InScratchDir() {
    static const int start = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    start_ = start;
    if (start_ < 0 || ::chdir(scratchDir().c_str()) != 0) std::abort();
  }
  ~InScratchDir() {
    if (::fchdir(start_) != 0) std::abort();
  }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

 private:
  int start_;
};

// Writes a file afresh. It is unlinked first, not truncated: on ext4 closing
// a file truncated from a non-zero size starts its writeback, which makes
// every input wait for the disk.
inline void putFile(const std::string& path, std::string_view bytes) {
  ::unlink(path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

inline std::string getFile(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// The system's file calls without fsync and write-back: crash safety is
// tested elsewhere, and a disk flush per input makes a target many times slower.
inline platform::FileOps unsyncedOps() {
  platform::FileOps ops = platform::FileOps::system();
  ops.fsync = [](int) { return 0; };
  ops.syncDirectory = [](int) { return 0; };
  ops.startWriteback = [](int) { return 0; };
  return ops;
}

// The names in the current directory, sorted: what an input left behind.
inline std::vector<std::string> namesHere() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Unlinks the files one input made, however the input ends, so the next
// input starts from the same folder.
class Cleanup {
 public:
  Cleanup() = default;
  ~Cleanup() {
    for (const std::string& p : paths_) ::unlink(p.c_str());
  }
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;
  // The path, which stays valid while the Cleanup lives.
  const std::string& add(std::string path) { return paths_.emplace_back(std::move(path)); }

 private:
  std::deque<std::string> paths_;
};

// The parts of an input between delimiters, at most maxParts (the last one
// keeps the rest, delimiters and all).
inline std::vector<std::string_view> splitParts(std::string_view input, std::string_view delimiter,
                                                size_t maxParts) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < maxParts) {
    const size_t at = input.find(delimiter);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + delimiter.size());
  }
  parts.push_back(input);
  return parts;
}

// The next line of a text from `at` as the line readers give them: ended by
// CR LF, LF or a lone CR; a last line without an end counts too. False at the
// end; `at` moves on to the next line's start. A plain model for the targets
// to check readers against.
PYXFUZZ_MODEL inline bool nextTextLine(std::string_view text, size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  size_t end = at;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
  line = text.substr(at, end - at);
  if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
  at = end + 1;
  return true;
}

// All lines of a text (nextTextLine), each cut at `most` characters.
PYXFUZZ_MODEL inline std::vector<std::string_view> textLines(std::string_view text,
                                                             size_t most = std::string_view::npos) {
  std::vector<std::string_view> out;
  std::string_view line;
  for (size_t at = 0; nextTextLine(text, at, line);) out.push_back(line.substr(0, most));
  return out;
}

// The bytes repeated (or cut) to exactly `size`; blanks when there are none.
// Lets a small input reach a size limit of the code under test.
inline std::string stretch(std::string_view bytes, size_t size) {
  if (bytes.empty()) return std::string(size, ' ');
  std::string out(bytes.substr(0, size));
  out.reserve(size);
  // Doubling: a one-byte part takes a few appends, not one per byte.
  while (out.size() < size) out.append(out, 0, std::min(out.size(), size - out.size()));
  return out;
}

}  // namespace pyxfuzz
