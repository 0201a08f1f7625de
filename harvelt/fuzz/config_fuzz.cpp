// Arbitrary bytes as HARVELT.CFG. Reading it never fails once the file opens,
// and what it sets agrees with a plain model of the keyword lines: a line
// (ended by CR LF, LF or a lone CR, cut at 1024 characters) whose first
// characters are, upper-cased, GECHOMODE, AUTOAPPEND, NOSCAN, EXCLUDEFILE or
// SCAN (tested in that order) sets the flag or takes the words that follow
// (blanks and tabs between words); every other line is a comment.
//
// Input shape: byte 0 bit 0 stretches the rest to 4096 + 64 * (bits 2-7)
// bytes (many lines, past the 500 entries of the area table, or one line
// past the length cut); bit 1 gives the host directory a trailing separator.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/recording_console.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "harvelt/config.hpp"
#include "platform/clock.hpp"

using namespace harvelt;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Model {
  bool gecho = false;
  bool autoAppend = false;
  std::string exclude = "EXCLUDE.TXT";
  std::vector<std::string> noScan;
  std::vector<AreaEntry> areas;
};

bool blank(char c) { return c == ' ' || c == '\t'; }
bool separator(char c) { return c == '/' || c == '\\'; }

// The words of a text, in order.
PYXFUZZ_MODEL std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (!blank(c)) {
      word += c;
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

PYXFUZZ_MODEL std::string wordAt(const std::vector<std::string>& w, size_t i, size_t most) {
  return i < w.size() ? w[i].substr(0, most) : std::string();
}

PYXFUZZ_MODEL bool beginsWith(std::string_view line, std::string_view upperKeyword) {
  if (line.size() < upperKeyword.size()) return false;
  for (size_t i = 0; i < upperKeyword.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperKeyword[i]) return false;
  }
  return true;
}

PYXFUZZ_MODEL void modelLine(Model& m, std::string_view line, const std::string& host) {
  if (beginsWith(line, "GECHOMODE")) {
    m.gecho = true;
  } else if (beginsWith(line, "AUTOAPPEND")) {
    m.autoAppend = true;
  } else if (beginsWith(line, "NOSCAN")) {
    const auto w = words(line.substr(6));
    if (!w.empty()) m.noScan.push_back(w[0].substr(0, 60));
  } else if (beginsWith(line, "EXCLUDEFILE")) {
    const auto w = words(line.substr(11));
    if (!w.empty()) m.exclude = w[0].substr(0, 255);
  } else if (beginsWith(line, "SCAN")) {
    const auto w = words(line.substr(4));
    if (w.empty() || m.areas.size() == 500) return;
    AreaEntry e;
    std::string type = wordAt(w, 2, std::string::npos);
    for (char& c : type)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    e.type = type == "JAM" ? AreaEntry::Type::Jam : AreaEntry::Type::Msg;
    e.name = wordAt(w, 1, 60);
    std::string path = w[0];
    if (e.type == AreaEntry::Type::Msg && !separator(path.back())) path += '/';
    const bool relative = !separator(path[0]) && !(path.size() > 1 && path[1] == ':');
    e.path = relative ? host + (separator(host.back()) ? "" : "/") + path : path;
    m.areas.push_back(e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned shape = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (shape & 1) text = pyxfuzz::stretch(text, 4096 + 64 * (shape >> 2));
  const std::string host = (shape & 2) ? "/mail/host/" : "HOST";

  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  pyxfuzz::putFile(cleanup.add("HARVELT.CFG"), text);
  testing::RecordingConsole console;
  platform::FakeClock clock({}, 0);
  RunState state(console, clock);
  state.hostDir = host;
  check(readConfig(state, "harvelt.cfg"));  // found without regard to case
  check(console.lines() == std::vector<std::string>{"\xFE Reading HARVELT.CFG"});

  Model m;
  for (std::string_view line : pyxfuzz::textLines(text, kConfigLineLength)) modelLine(m, line, host);
  check(state.gechoMode == m.gecho && state.autoAppend == m.autoAppend);
  check(state.excludeFileName == m.exclude && state.noScanList == m.noScan);
  check(state.areas.size() == m.areas.size());
  for (size_t i = 0; i < m.areas.size(); ++i) {
    const AreaEntry& got = state.areas[i];
    check(got.type == m.areas[i].type && got.name == m.areas[i].name && got.path == m.areas[i].path);
    check(!got.noScan);
  }
  return 0;
}
