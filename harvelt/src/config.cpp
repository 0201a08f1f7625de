/*
 * Applies a configuration file to the RunState one line at a time. readConfig passes each line to
 * applyConfigLine, which finds the first table keyword that starts the line, in upper or lower
 * case, and hands the text after it to that keyword's function. Those functions cut their
 * arguments from it with nextWord. A line that starts with no keyword changes nothing.
 */
#include "harvelt/area_path.hpp"
#include "harvelt/config.hpp"
#include "harvelt/regular_file.hpp"

#include <array>

#include "platform/lines.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"

namespace harvelt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void gechoMode(RunState& state, std::string_view) { state.gechoMode = true; }

void autoAppend(RunState& state, std::string_view) { state.autoAppend = true; }

void noScan(RunState& state, std::string_view rest) {
  size_t pos = 0;
  std::string_view word = nextWord(rest, pos);
  if (word.empty()) return;  // an empty entry would only match nameless areas
  state.noScanList.emplace_back(word.substr(0, kNoScanLength));
}

void excludeFile(RunState& state, std::string_view rest) {
  size_t pos = 0;
  std::string_view word = nextWord(rest, pos);
  if (word.empty()) return;  // keep the default rather than name the directory itself
  state.excludeFileName = std::string(word.substr(0, kExcludeNameLength));
}

void scan(RunState& state, std::string_view rest) {
  size_t pos = 0;
  // The path is kept whole: a Linux path cut at 50 characters names nothing.
  std::string_view path = nextWord(rest, pos);
  std::string_view name = nextWord(rest, pos).substr(0, kScanNameLength);
  std::string_view type = nextWord(rest, pos);
  // A line without a path, or one that comes when the table is full, is dropped silently. Name and
  // type may be missing: "SCAN /mail/a" adds a nameless Msg area.
  if (path.empty() || state.areas.size() >= RunState::kMaxAreas) return;

  AreaEntry entry;
  entry.type = platform::equalNoCase(type, "JAM") ? AreaEntry::Type::Jam : AreaEntry::Type::Msg;
  entry.name = std::string(name);
  entry.path = std::string(path);
  if (entry.type == AreaEntry::Type::Msg) addTrailingSeparator(entry.path);
  entry.path = areaLocation(state, entry.path);
  state.areas.push_back(std::move(entry));
}

constexpr std::array<ConfigKeyword, 5> kKeywords = {{
    {"GECHOMODE", gechoMode},
    {"AUTOAPPEND", autoAppend},
    {"NOSCAN", noScan},
    {"EXCLUDEFILE", excludeFile},
    {"SCAN", scan},  // also SCANNER and the like: the match is by prefix
}};

}  // namespace

std::span<const ConfigKeyword> configKeywords() { return kKeywords; }

// Leaves pos just behind the returned word, so repeated calls walk through the text; an empty
// result means no word is left. On " A  B" from 0 it returns "A" with pos 2, then "B" with pos 5.
std::string_view nextWord(std::string_view text, size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  size_t start = pos;
  while (pos < text.size() && !isBlank(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

void applyConfigLine(RunState& state, std::string_view line) {
  for (const auto& keyword : kKeywords) {
    if (platform::startsWithNoCase(line, keyword.word)) {
      keyword.apply(state, line.substr(keyword.word.size()));
      return;
    }
  }
}

// False means the file could not be opened and the state is untouched; scanMode ignores the result
// and goes on.
bool readConfig(RunState& state, std::string_view path) {
  auto reader = openRegularText(path, kConfigLineLength);
  if (!reader) {
    state.console.write("\xFE Could not open HARVELT.CFG!");
    state.console.endLine();
    return false;
  }
  state.console.write("\xFE Reading HARVELT.CFG");
  state.console.endLine();
  while (auto line = reader->next()) applyConfigLine(state, *line);
  return true;
}

}  // namespace harvelt
