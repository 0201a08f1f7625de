/*
 * Translates key scripts into lists of input events, waits and resizes, and wait codes back into
 * the same notation. parseKeyScript walks the text once: a plain character goes through UTF-8 and
 * code page 437 to a key event, while a "<...>" item is handed to parseBracketed. Both directions
 * search one list of names, built from the keyboard table on first use. Malformed text ends the
 * parse with a KeyScriptError that quotes the offending part.
 */
#include "textui/key_notation.hpp"

#include <array>
#include <charconv>
#include <vector>

#include "platform/text.hpp"
#include "textui/cp437.hpp"
#include "textui/keyboard.hpp"
#include "textui/keys.hpp"

namespace textui {
namespace {

// The named keys of the notation: every key of the keyboard table. Where two names
// give one code (Ctrl+M is Enter), the first one is the name keyNotation writes.
const std::vector<NamedKey>& namedKeyList() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> out;
    for (const key::TableKey& k : key::tableKeys()) out.push_back({k.notation, k.code});
    return out;
  }();
  return keys;
}

// A character typed that code page 437 lacks, as the key decoder gives it.
constexpr std::string_view kUntypableName = "untypable";

// Does not return, so callers may use a value right after the check that guards it.
[[noreturn]] void fail(std::string_view what, std::string_view part) {
  throw KeyScriptError(std::string(what) + ": \"" + std::string(part) + "\"");
}

// "A-X" and "C-X" are written with a small letter; accept either case.
std::string canonicalName(std::string_view name) {
  std::string s(name);
  // Only names of exactly three characters change: "C-M" becomes "C-m", while "C-Up" keeps its
  // capital.
  if (s.size() == 3 && (s[0] == 'A' || s[0] == 'C') && s[1] == '-') s[2] = platform::lowerAscii(s[2]);
  return s;
}

// The whole text must be one number within lo and hi, both included. "12x" fails because parsing
// stops before the end, and a number too large for int fails through ec. The error quotes item,
// the full bracket body, rather than the number alone.
int parseNumber(std::string_view text, int lo, int hi, std::string_view item) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < lo ||
      value > hi)
    fail("bad number in key script", item);
  return value;
}

// One "<...>" item (without its brackets) appended to the script.
void parseBracketed(std::string_view body, std::vector<ScriptItem>& out) {
  const auto colon = body.find(':');
  if (colon == std::string_view::npos) {
    // A bare "<" always opens an item, so the character itself needs this name.
    if (body == "lt") {
      out.emplace_back(InputEvent::key('<'));
      return;
    }
    if (body == kUntypableName) {
      out.emplace_back(InputEvent::key(key::kUntypable));
      return;
    }
    const std::string name = canonicalName(body);
    // The match is exact apart from the case handled above. The table lists no plain one-character
    // names, so "<q>" is an error while "<A-q>" is found.
    for (const NamedKey& k : namedKeyList()) {
      if (k.name == name) {
        out.emplace_back(InputEvent::key(k.waitCode));
        return;
      }
    }
    fail("unknown key in key script", body);
  }
  const std::string_view verb = body.substr(0, colon);
  const std::string_view args = body.substr(colon + 1);
  if (verb == "wait") {
    out.emplace_back(ScriptWait{parseNumber(args, 0, 24 * 3600 * 1000, body)});
    return;
  }
  if (verb == "resize") {
    out.emplace_back(ScriptResize{parseNumber(args, 1, 1000, body)});
    return;
  }
  // What remains needs a position, and this is checked before the verb: "<foo:1>" reports the
  // missing ROW,COL, "<foo:1,2>" the unknown action.
  const auto comma = args.find(',');
  if (comma == std::string_view::npos) fail("expected ROW,COL in key script", body);
  const int row = parseNumber(args.substr(0, comma), 1, 1000, body);
  const int col = parseNumber(args.substr(comma + 1), 1, 1000, body);
  if (verb == "click" || verb == "rclick") {
    const int buttons = verb == "click" ? 1 : 2;
    // A click is two events, the button going down and then no button held, at the same place.
    out.emplace_back(InputEvent::mouse(buttons, row, col, true));
    out.emplace_back(InputEvent::mouse(0, row, col, false));
  } else if (verb == "press") {
    out.emplace_back(InputEvent::mouse(1, row, col, true));
  } else if (verb == "release") {
    out.emplace_back(InputEvent::mouse(0, row, col, false));
  } else if (verb == "move") {
    out.emplace_back(InputEvent::mouse(0, row, col, false));
  } else {
    fail("unknown mouse action in key script", body);
  }
}

}  // namespace

std::span<const NamedKey> namedKeys() { return namedKeyList(); }

// An empty script gives an empty list. An error throws away the items already parsed.
std::vector<ScriptItem> parseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == '<') {
      const auto close = script.find('>', pos + 1);
      if (close == std::string_view::npos)
        fail("unterminated <...> in key script", script.substr(pos));
      parseBracketed(script.substr(pos + 1, close - pos - 1), items);
      pos = close + 1;
      continue;
    }
    // utf8CharAt moves pos past the character, so its start is kept for quoting it in the errors.
    const size_t at = pos;
    const std::optional<char32_t> ch = utf8CharAt(script, pos);
    if (!ch) fail("invalid UTF-8 in key script", script.substr(at, 1));
    const auto byte = unicodeToCp437(*ch);
    // Byte 0 is refused too, because the key waits use code 0 for no key.
    if (!byte || *byte == 0) fail("character without a key in key script", script.substr(at, pos - at));
    items.emplace_back(InputEvent::key(*byte));
  }
  return items;
}

// The order of the tests matters: "<" must be caught before the printable range returns it bare,
// and names are tried before the upper half of the code page. Code 13 gives "<Enter>", code 65
// gives "A", and a code without any notation gives an empty string.
std::string keyNotation(int waitCode) {
  if (waitCode == '<') return "<lt>";
  if (waitCode == key::kUntypable) return "<" + std::string(kUntypableName) + ">";
  if (waitCode >= 32 && waitCode <= 126) return std::string(1, static_cast<char>(waitCode));
  for (const NamedKey& k : namedKeyList())
    if (k.waitCode == waitCode) return "<" + std::string(k.name) + ">";
  if (waitCode >= 127 && waitCode <= 255)
    return cp437ToUtf8(std::string(1, static_cast<char>(waitCode)));
  return {};
}

}  // namespace textui
