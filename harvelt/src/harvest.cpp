/*
 * Picks tag lines out of message text and sends each new one to the console and the output file.
 * harvestText makes one pass per mark; a pass finds the lines that begin with it and hands their
 * positions to harvestMatch, which extracts, filters and records the tag. The seen keys live in
 * RunState, so a tag met in one message is not written again for a later one.
 */
#include "harvelt/harvest.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "harvelt/output_file.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/text.hpp"

namespace harvelt {

namespace {

constexpr std::string_view kFoundNew = "\xFE Found new tagline in message #";
constexpr std::string_view kFound = "\xFE Found tagline in message #";

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Case-sensitive, and a hit inside a longer word counts too: "art" excludes a line with "party".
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
  // The cap shortens only the collected tag; end stays at the real line end.
  const std::string_view collected = text.substr(start, std::min(end - start, kTagLineLength));

  std::string key = normalizeTag(collected);
  if (key.empty()) return end;
  const std::string_view tagLine = platform::trim(collected);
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
  // Stored last because writeOutputLine throws on failure, so a tag that was not written is not
  // marked as seen.
  state.seen.insert(std::move(key));
  return end;
}

namespace {

// Only a mark that begins a line can count, and a tag line never holds a line
// end, so visiting the line starts (found with memchr) meets exactly the hits
// that a whole-text search would act on, in the same order, in one cheap pass.
void harvestLinesWithMark(RunState& state, std::string_view text, std::string_view mark, BaseKind kind,
                          std::string_view messageNumber) {
  const char* data = text.data();
  const size_t n = text.size();
  auto next = [&](char c, size_t from) -> size_t {
    const void* at = from < n ? std::memchr(data + from, c, n - from) : nullptr;
    return at ? static_cast<size_t>(static_cast<const char*>(at) - data) : n;
  };
  size_t cr = next('\r', 0);
  size_t lf = next('\n', 0);
  while (true) {
    // cr and lf hold the next end of each kind, n meaning none left. In "ab\r\ncd" they are 2 and
    // 3: the first round tests position 3, the LF itself, and the second tests position 4, where
    // "cd" starts.
    const size_t end = std::min(cr, lf);
    if (end >= n) return;
    const size_t start = end + 1;
    if (n - start >= mark.size() && std::memcmp(data + start, mark.data(), mark.size()) == 0)
      harvestMatch(state, text, start, kind, messageNumber);
    if (cr == end) cr = next('\r', start);
    if (lf == end) lf = next('\n', start);
  }
}

}  // namespace

void harvestText(RunState& state, std::string_view text, BaseKind kind, std::string_view messageNumber) {
  harvestLinesWithMark(state, text, kDotsMark, kind, messageNumber);
  harvestLinesWithMark(state, text, kBangMark, kind, messageNumber);
}

}  // namespace harvelt
