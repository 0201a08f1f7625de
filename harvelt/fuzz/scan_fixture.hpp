#pragma once
// What the message base targets share: a scan's run state with an output
// file, the tag lines it knows before the scan, and the checks on what it
// wrote. Run inside pyxfuzz::InScratchDir: the names are relative.
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "../tests/recording_console.hpp"
#include "fuzz_support.hpp"
#include "harvelt/run_state.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

namespace harvelt::fuzzing {

// Splits an input's own part from its files.
inline constexpr std::string_view kPartDelimiter = "\x1a\x1a";

// What the scan knows before it starts.
struct Known {
  std::unordered_set<std::string> seen;
  std::vector<std::string> words;
  std::unordered_set<uint32_t> dupes;
  bool databaseLoaded = false;
};

// One scan's run state on a recording console, with OUT.TAG open as its
// output file (removed again with the fixture).
struct ScanRun {
  testing::RecordingConsole console;
  platform::FakeClock clock{{}, 0};
  RunState state{console, clock};
  Known known;

  ScanRun() {
    state.outputName = "OUT.TAG";
    ::unlink(state.outputName.c_str());
    state.output = platform::File::create(state.outputName).take();
    if (!state.output) std::abort();
  }
  ~ScanRun() { ::unlink(state.outputName.c_str()); }
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;

  // The state a loaded exclusion file and database leave, from lines of text
  // as a tag file holds them: "@word" an excluded word, "#tag" the checksum of
  // a known tag in HARVELT.DAT, a lone "#" an empty HARVELT.DAT, any other
  // line a tag line already seen.
  void know(std::string_view lines) {
    for (size_t start = 0; start < lines.size();) {
      size_t end = lines.find_first_of("\r\n", start);
      if (end == std::string_view::npos) end = lines.size();
      const std::string_view line = tagFileLine(lines.substr(start, end - start));
      start = end + 1;
      if (line.empty()) continue;
      if (line.front() == '@') {
        if (line.size() > 1) state.words.emplace_back(line.substr(1));
      } else if (line.front() == '#') {
        state.databaseLoaded = true;
        if (line.size() > 1) state.dupes.insert(tagChecksum(normalizeTag(line.substr(1))));
      } else {
        state.seen.insert(normalizeTag(line));
      }
    }
    known = {state.seen, state.words, state.dupes, state.databaseLoaded};
  }

  // Closes the output file and checks it: only whole CR LF lines, each a tag
  // line of 1 to 76 characters without blanks at either end or a NUL; none
  // known before, none holding an excluded word or a checksum of the
  // database, and no tag key twice.
  void checkOutput() {
    state.output.reset();
    const std::string out = pyxfuzz::getFile(state.outputName);
    if (out.find('\0') != std::string::npos) std::abort();
    std::unordered_set<std::string> written;
    size_t start = 0;
    for (size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string_view line(out.data() + start, end - start);
      if (line.empty() || line.size() > kTagLineLength || line.front() == ' ' || line.back() == ' ') std::abort();
      std::string key = normalizeTag(line);
      if (key.empty() || known.seen.count(key) != 0) std::abort();
      for (const std::string& w : known.words)
        if (line.find(w) != std::string_view::npos) std::abort();
      if (known.databaseLoaded && known.dupes.count(tagChecksum(key)) != 0) std::abort();
      if (!written.insert(std::move(key)).second) std::abort();
    }
    if (start != out.size()) std::abort();
  }
};

}  // namespace harvelt::fuzzing
