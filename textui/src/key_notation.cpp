#include "textui/key_notation.hpp"

#include <array>
#include <charconv>

#include "platform/ascii.hpp"
#include "textui/cp437.hpp"
#include "textui/keys.hpp"

namespace textui {
namespace {

constexpr int w(int scan) { return scan * 256; }

// Named keys. Where two names give one code (Ctrl+M is Enter), the first one
// is the name keyNotation writes.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", key::Enter}, {"Esc", key::Esc}, {"Tab", key::Tab}, {"BS", key::Backspace},
    {"S-Tab", w(key::ShiftTab)},
    {"Up", w(key::Up)}, {"Down", w(key::Down)}, {"Left", w(key::Left)}, {"Right", w(key::Right)},
    {"Home", w(key::Home)}, {"End", w(key::End)}, {"PgUp", w(key::PgUp)}, {"PgDn", w(key::PgDn)},
    {"Ins", w(key::Ins)}, {"Del", w(key::Del)},
    {"C-Left", w(key::CtrlLeft)}, {"C-Right", w(key::CtrlRight)}, {"C-Home", w(key::CtrlHome)},
    {"C-End", w(key::CtrlEnd)}, {"C-PgUp", w(key::CtrlPgUp)}, {"C-PgDn", w(key::CtrlPgDn)},
    {"F1", w(59)}, {"F2", w(60)}, {"F3", w(61)}, {"F4", w(62)}, {"F5", w(63)},
    {"F6", w(64)}, {"F7", w(65)}, {"F8", w(66)}, {"F9", w(67)}, {"F10", w(68)},
    {"F11", w(key::F11)}, {"F12", w(key::F12)},
    {"S-F1", w(84)}, {"S-F2", w(85)}, {"S-F3", w(86)}, {"S-F4", w(87)}, {"S-F5", w(88)},
    {"S-F6", w(89)}, {"S-F7", w(90)}, {"S-F8", w(91)}, {"S-F9", w(92)}, {"S-F10", w(93)},
    {"C-F1", w(94)}, {"C-F2", w(95)}, {"C-F3", w(96)}, {"C-F4", w(97)}, {"C-F5", w(98)},
    {"C-F6", w(99)}, {"C-F7", w(100)}, {"C-F8", w(101)}, {"C-F9", w(102)}, {"C-F10", w(103)},
    {"A-F1", w(104)}, {"A-F2", w(105)}, {"A-F3", w(106)}, {"A-F4", w(107)}, {"A-F5", w(108)},
    {"A-F6", w(109)}, {"A-F7", w(110)}, {"A-F8", w(111)}, {"A-F9", w(112)}, {"A-F10", w(113)},
    {"A-1", w(120)}, {"A-2", w(121)}, {"A-3", w(122)}, {"A-4", w(123)}, {"A-5", w(124)},
    {"A-6", w(125)}, {"A-7", w(126)}, {"A-8", w(127)}, {"A-9", w(128)}, {"A-0", w(129)},
    {"A-q", w(16)}, {"A-w", w(17)}, {"A-e", w(18)}, {"A-r", w(19)}, {"A-t", w(20)},
    {"A-y", w(21)}, {"A-u", w(22)}, {"A-i", w(23)}, {"A-o", w(24)}, {"A-p", w(25)},
    {"A-a", w(30)}, {"A-s", w(31)}, {"A-d", w(32)}, {"A-f", w(33)}, {"A-g", w(34)},
    {"A-h", w(35)}, {"A-j", w(36)}, {"A-k", w(37)}, {"A-l", w(38)}, {"A-z", w(44)},
    {"A-x", w(45)}, {"A-c", w(46)}, {"A-v", w(47)}, {"A-b", w(48)}, {"A-n", w(49)},
    {"A-m", w(50)},
    {"C-a", 1}, {"C-b", 2}, {"C-c", 3}, {"C-d", 4}, {"C-e", 5}, {"C-f", 6}, {"C-g", 7},
    {"C-h", 8}, {"C-i", 9}, {"C-j", 10}, {"C-k", 11}, {"C-l", 12}, {"C-m", 13}, {"C-n", 14},
    {"C-o", 15}, {"C-p", 16}, {"C-q", 17}, {"C-r", 18}, {"C-s", 19}, {"C-t", 20}, {"C-u", 21},
    {"C-v", 22}, {"C-w", 23}, {"C-x", 24}, {"C-y", 25}, {"C-z", 26},
};

[[noreturn]] void fail(std::string_view what, std::string_view part) {
  throw KeyScriptError(std::string(what) + ": \"" + std::string(part) + "\"");
}

// "A-X" and "C-X" are written with a small letter; accept either case.
std::string canonicalName(std::string_view name) {
  std::string s(name);
  if (s.size() == 3 && (s[0] == 'A' || s[0] == 'C') && s[1] == '-') s[2] = platform::lowerAscii(s[2]);
  return s;
}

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
    if (body == "lt") {
      out.emplace_back(InputEvent::key('<'));
      return;
    }
    const std::string name = canonicalName(body);
    for (const NamedKey& k : kNamedKeys) {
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
  const auto comma = args.find(',');
  if (comma == std::string_view::npos) fail("expected ROW,COL in key script", body);
  const int row = parseNumber(args.substr(0, comma), 1, 1000, body);
  const int col = parseNumber(args.substr(comma + 1), 1, 1000, body);
  if (verb == "click" || verb == "rclick") {
    const int buttons = verb == "click" ? 1 : 2;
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

std::span<const NamedKey> namedKeys() { return kNamedKeys; }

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
    const size_t at = pos;
    const std::optional<char32_t> ch = utf8CharAt(script, pos);
    if (!ch) fail("invalid UTF-8 in key script", script.substr(at, 1));
    const auto byte = unicodeToCp437(*ch);
    if (!byte || *byte == 0) fail("character without a key in key script", script.substr(at, pos - at));
    items.emplace_back(InputEvent::key(*byte));
  }
  return items;
}

std::string keyNotation(int waitCode) {
  if (waitCode == '<') return "<lt>";
  if (waitCode >= 32 && waitCode <= 126) return std::string(1, static_cast<char>(waitCode));
  for (const NamedKey& k : kNamedKeys)
    if (k.waitCode == waitCode) return "<" + std::string(k.name) + ">";
  if (waitCode >= 127 && waitCode <= 255)
    return cp437ToUtf8(std::string(1, static_cast<char>(waitCode)));
  return {};
}

}  // namespace textui
