#include "harvelt/harvest.hpp"

#include <algorithm>
#include <string>

#include "harvelt/output_file.hpp"
#include "harvelt/tag_key.hpp"
#include "harvelt/tag_search.hpp"

namespace harvelt {

namespace {

constexpr std::string_view kFoundNew = "\xFE Found new tagline in message #";
constexpr std::string_view kFound = "\xFE Found tagline in message #";

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

bool containsExcludedWord(const RunState& state, std::string_view tagLine) {
  return std::any_of(state.words.begin(), state.words.end(),
                     [&](const std::string& w) { return tagLine.find(w) != std::string_view::npos; });
}

}  // namespace

size_t harvestMatch(RunState& state, std::string_view text, size_t pos, BaseKind kind,
                    std::string_view messageNumber) {
  if (pos == 0 || pos >= text.size() || !isLineEnd(text[pos - 1])) return pos;

  const size_t start = std::min(text.size(), pos + (kind == BaseKind::Msg ? 3 : 4));
  size_t end = start;
  while (end < text.size() && !isLineEnd(text[end])) ++end;
  const std::string_view collected = text.substr(start, std::min(end - start, kTagLineLength));

  std::string key = normalizeTag(collected);
  if (key.empty()) return end;
  const std::string_view tagLine = trimBlanks(collected);
  if (state.seen.count(key) != 0 || containsExcludedWord(state, tagLine)) return end;

  std::string_view message = kFound;
  if (state.databaseLoaded) {
    if (state.dupes.count(tagChecksum(key)) != 0) return end;
    message = kFoundNew;
  }

  ++state.tagsFound;
  state.console.clearToEndOfLine();
  state.console.write(message);
  state.console.write(messageNumber);
  state.console.carriageReturn();
  writeOutputLine(state, tagLine);
  state.seen.insert(std::move(key));
  return end;
}

void harvestText(RunState& state, std::string_view text, BaseKind kind, std::string_view messageNumber) {
  for (const TagSearch* search : {&dotsSearch(), &bangSearch()}) {
    size_t from = 0;
    for (size_t hit; (hit = search->find(text, from)) != TagSearch::npos;)
      from = harvestMatch(state, text, hit, kind, messageNumber) + 1;
  }
}

}  // namespace harvelt
