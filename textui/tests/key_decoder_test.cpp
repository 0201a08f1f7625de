// The key decoder against the sequence table and against hand-written rows of
// what real terminals send.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "textui/input.hpp"
#include "textui/keyboard.hpp"

namespace textui {

static void PrintTo(const InputEvent& e, std::ostream* os) {
  switch (e.kind) {
    case InputEvent::Kind::Key: *os << "Key(" << e.code << ")"; break;
    case InputEvent::Kind::Mouse:
      *os << "Mouse(buttons " << e.buttons << ", row " << e.row << ", col " << e.col
          << (e.press ? ", press)" : ", release)");
      break;
    case InputEvent::Kind::Resize: *os << "Resize"; break;
  }
}

namespace {

using Events = std::vector<InputEvent>;

InputEvent key(int code) { return InputEvent::key(code); }
InputEvent mouse(int buttons, int row, int col, bool press) {
  return InputEvent::mouse(buttons, row, col, press);
}
constexpr int w(int scan) { return scan * 256; }

std::string printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1b) out += "ESC";
    else if (c < 0x20 || c >= 0x7f) out += "\\x" + std::to_string(c);
    else out += static_cast<char>(c);
  }
  return out;
}

Events decode(const std::string& bytes, bool endWithTimeout = false,
              const InputCharset& charset = {}) {
  KeyDecoder d(charset);
  Events out;
  d.feed(bytes, out);
  if (endWithTimeout) d.timeout(out);
  return out;
}

struct Row {
  std::string bytes;
  Events expected;
};

void checkRows(const std::vector<Row>& rows, bool endWithTimeout = false,
               const InputCharset& charset = {}) {
  for (const Row& row : rows) {
    SCOPED_TRACE(printable(row.bytes));
    EXPECT_EQ(decode(row.bytes, endWithTimeout, charset), row.expected);
  }
}

TEST(KeyDecoderTable, EverySequenceDecodesToItsKeyAndLeavesTheNextByte) {
  for (const KeySequence& s : keySequences()) {
    SCOPED_TRACE(printable(std::string(s.bytes)));
    EXPECT_EQ(decode(std::string(s.bytes) + "x"), (Events{key(s.code), key('x')}));
  }
}

TEST(KeyDecoderTable, ProperPrefixesGiveNothingUntilComplete) {
  for (const KeySequence& s : keySequences()) {
    SCOPED_TRACE(printable(std::string(s.bytes)));
    KeyDecoder d;
    Events out;
    for (size_t i = 0; i + 1 < s.bytes.size(); ++i) {
      d.feed(static_cast<uint8_t>(s.bytes[i]), out);
      EXPECT_TRUE(out.empty()) << "after " << i + 1 << " bytes";
      EXPECT_TRUE(d.holding());
    }
    d.feed(static_cast<uint8_t>(s.bytes.back()), out);
    EXPECT_EQ(out, Events{key(s.code)});
    EXPECT_FALSE(d.holding());
  }
}

TEST(KeyDecoderTable, TimeoutOnAPrefixGivesEscOrAltKeyAndRecovers) {
  for (const KeySequence& s : keySequences()) {
    for (size_t len = 1; len < s.bytes.size(); ++len) {
      std::string prefix(s.bytes.substr(0, len));
      SCOPED_TRACE(printable(prefix));
      KeyDecoder d;
      Events out;
      d.feed(prefix, out);
      d.timeout(out);
      Events expected;
      if (len == 1) expected = {key(27)};
      else if (len == 2) expected = {key(prefix[1] == '[' ? w(26) : w(24))};  // Alt+[ / Alt+O
      EXPECT_EQ(out, expected);
      EXPECT_FALSE(d.holding());
      out.clear();
      d.feed('x', out);
      EXPECT_EQ(out, Events{key('x')});
    }
  }
}

TEST(KeyDecoderTable, BackToBackSequencesDecodeAsWhenAlone) {
  std::string all;
  Events expected;
  for (const KeySequence& s : keySequences()) {
    all += s.bytes;
    expected.push_back(key(s.code));
  }
  EXPECT_EQ(decode(all), expected);
}

// xterm's modified form of every key that has one, built from the plain form:
// CSI n ~ becomes CSI n;m ~, CSI X and SS3 X become CSI 1;m X.
std::string modifiedForm(std::string_view plain, int m) {
  std::string mod = ";" + std::to_string(m);
  if (plain.back() == '~') return std::string(plain.substr(0, plain.size() - 1)) + mod + "~";
  return "\x1b[1" + mod + plain.back();
}

TEST(KeyDecoderTable, ModifiedFormsGiveTheShiftCtrlAndAltCodes) {
  for (const KeySequence& s : keySequences()) {
    if (!s.modifiable) continue;
    const struct { int m; int code; } mods[] = {
        {2, s.shiftCode}, {5, s.ctrlCode}, {3, s.altCode}, {6, s.ctrlCode}, {7, s.altCode}};
    for (auto [m, code] : mods) {
      std::string bytes = modifiedForm(s.bytes, m);
      SCOPED_TRACE(printable(bytes));
      const Events expected = code ? Events{key(code), key('x')} : Events{key('x')};
      EXPECT_EQ(decode(bytes + "x"), expected);
    }
  }
}

std::vector<std::string_view> forms(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const size_t space = list.find(' ');
    if (space != 0) out.push_back(list.substr(0, space));
    list = space == std::string_view::npos ? std::string_view{} : list.substr(space + 1);
  }
  return out;
}

// Straight from the keyboard table, not through the sequence list: every terminal
// form of a row gives the row's code for its modifier, and so do rxvt's "$",
// "^" and "@" forms of the forms that end in "~".
TEST(KeyDecoderTable, EveryFormOfTheKeyboardTableGivesItsKey) {
  for (const key::KeyRow& row : key::keyRows()) {
    const struct {
      std::string_view list;
      unsigned mods;
    } lists[] = {{row.sent, 0}, {row.sentShift, key::kShift}, {row.sentCtrl, key::kCtrl}};
    for (const auto& [list, mods] : lists) {
      for (std::string_view form : forms(list)) {
        const std::string bytes = "\x1b" + std::string(form);
        SCOPED_TRACE(printable(bytes));
        EXPECT_EQ(decode(bytes), Events{key(key::codeWith(row, mods))});
        if (form.back() != '~') continue;
        const std::string stem = bytes.substr(0, bytes.size() - 1);
        EXPECT_EQ(decode(stem + "$"), Events{key(key::codeWith(row, mods | key::kShift))});
        EXPECT_EQ(decode(stem + "^"), Events{key(key::codeWith(row, mods | key::kCtrl))});
        EXPECT_EQ(decode(stem + "@"), Events{key(key::codeWith(row, mods | key::kCtrl))});
      }
    }
  }
}

TEST(KeyDecoderTable, SequencesAreUniqueAndGiveKeysOfTheTable) {
  std::set<int> tableCodes;
  for (const key::KeyRow& row : key::keyRows())
    for (unsigned m = 0; m < 8; ++m) tableCodes.insert(key::codeWith(row, m));
  std::set<std::string> seen;
  for (const KeySequence& s : keySequences()) {
    SCOPED_TRACE(printable(s.bytes));
    EXPECT_TRUE(seen.insert(s.bytes).second) << "listed twice";
    EXPECT_TRUE(tableCodes.count(s.code)) << s.code;
    EXPECT_EQ(s.name, key::keyName(s.code));
    EXPECT_FALSE(s.name.empty());
  }
}

TEST(KeyDecoderTable, EveryTypedByteGivesItsKeyAloneAndWithAlt) {
  for (const key::KeyRow& row : key::keyRows()) {
    for (char c : row.typed) {
      const std::string byte(1, c);
      SCOPED_TRACE(printable(byte) + " (" + std::string(row.name) + ")");
      EXPECT_EQ(decode(byte), Events{key(row.plain)});
      const Events withAlt = row.alt ? Events{key(row.alt)} : Events{key(27), key(row.plain)};
      EXPECT_EQ(decode("\x1b" + byte, true), withAlt);
    }
  }
}

// rxvt sends a key with Alt as an extra Esc before the key's own sequence.
TEST(KeyDecoderTable, ASequenceAfterAnExtraEscIsTheKeyWithAlt) {
  for (const KeySequence& s : keySequences()) {
    SCOPED_TRACE(printable(s.bytes));
    const Events expected =
        s.altCode ? Events{key(s.altCode), key('x')} : Events{key(27), key(s.code), key('x')};
    EXPECT_EQ(decode("\x1b" + s.bytes + "x"), expected);
  }
}

// Rows written from the BIOS scan code list, so that a wrong table entry shows.
TEST(KeyDecoder, KnownTerminalSequencesGiveTheBiosCodes) {
  checkRows({
      {"\x1bOP", {key(15104)}},          // F1, tmux
      {"\x1b[11~", {key(15104)}},        // F1, rxvt
      {"\x1b[[A", {key(15104)}},         // F1, linux console
      {"\x1bOR", {key(15616)}},          // F3
      {"\x1bOS", {key(15872)}},          // F4
      {"\x1b[15~", {key(w(63))}},        // F5
      {"\x1b[[E", {key(w(63))}},         // F5, linux console
      {"\x1b[21~", {key(w(68))}},        // F10
      {"\x1b[23~", {key(w(133))}},       // F11
      {"\x1b[24~", {key(w(134))}},       // F12
      {"\x1b[1;2P", {key(w(84))}},       // Shift+F1
      {"\x1b[21;2~", {key(w(93))}},      // Shift+F10
      {"\x1b[15;5~", {key(w(98))}},      // Ctrl+F5
      {"\x1b[1;3S", {key(w(107))}},      // Alt+F4
      {"\x1b[21;3~", {key(w(113))}},     // Alt+F10
      {"\x1bO2P", {key(w(84))}},         // Shift+F1, old xterm
      {"\x1b[11^", {key(w(94))}},        // Ctrl+F1, rxvt
      {"\x1b[A", {key(18432)}},          // Up
      {"\x1bOB", {key(20480)}},          // Down
      {"\x1b[D", {key(19200)}},          // Left
      {"\x1bOC", {key(19712)}},          // Right
      {"\x1b[1;5D", {key(w(115))}},      // Ctrl+Left
      {"\x1b[1;5C", {key(w(116))}},      // Ctrl+Right
      {"\x1bOd", {key(w(115))}},         // Ctrl+Left, rxvt
      {"\x1b[1;2A", {key(18432)}},       // Shift+Up is Up
      {"\x1b[H", {key(18176)}},          // Home
      {"\x1b[1~", {key(18176)}},
      {"\x1b[7~", {key(18176)}},
      {"\x1bOH", {key(18176)}},
      {"\x1b[F", {key(20224)}},          // End
      {"\x1b[4~", {key(20224)}},
      {"\x1b[8~", {key(20224)}},
      {"\x1bOF", {key(20224)}},
      {"\x1b[1;5H", {key(w(119))}},      // Ctrl+Home
      {"\x1b[1;5F", {key(w(117))}},      // Ctrl+End
      {"\x1b[7^", {key(w(119))}},        // Ctrl+Home, rxvt
      {"\x1b[2~", {key(w(82))}},         // Ins
      {"\x1b[3~", {key(w(83))}},         // Del
      {"\x1b[5~", {key(18688)}},         // PgUp
      {"\x1b[6~", {key(20736)}},         // PgDn
      {"\x1b[5;5~", {key(w(132))}},      // Ctrl+PgUp
      {"\x1b[6;5~", {key(w(118))}},      // Ctrl+PgDn
      {"\x1b[6$", {key(20736)}},         // Shift+PgDn, rxvt
      {"\x1b[Z", {key(w(15))}},          // Shift+Tab
  });
}

// Keys that were once lost, written from the BIOS scan code list.
TEST(KeyDecoder, ShiftedControlledAndAltKeysOfEveryTerminal) {
  checkRows({
      // rxvt: Alt as an extra Esc.
      {"\x1b\x1b[A", {key(w(152))}},       // Alt+Up
      {"\x1b\x1b[B", {key(w(160))}},       // Alt+Down
      {"\x1b\x1b[D", {key(w(155))}},       // Alt+Left
      {"\x1b\x1bOC", {key(w(157))}},       // Alt+Right
      {"\x1b\x1b[7~", {key(w(151))}},      // Alt+Home
      {"\x1b\x1b[8~", {key(w(159))}},      // Alt+End
      {"\x1b\x1b[5~", {key(w(153))}},      // Alt+PgUp
      {"\x1b\x1b[3~", {key(w(163))}},      // Alt+Del
      {"\x1b\x1b[11~", {key(w(104))}},     // Alt+F1
      {"\x1b\x1b[24~", {key(w(140))}},     // Alt+F12
      {"\x1b\x1b[1;5C", {key(w(157))}},    // Ctrl+Alt+Right: Alt wins
      {"\x1b\x1b[Z", {key(w(165))}},       // Alt+Shift+Tab: Alt+Tab
      {"\x1b\x1b[<0;3;4M", {key(27), mouse(1, 4, 3, true)}},
      {"\x1b\x1b[?1;2cx", {key(27), key('x')}},
      // The linux console's keymaps: Shift+F1 to Shift+F8 come as F13 to F20.
      {"\x1b[25~", {key(w(84))}},
      {"\x1b[26~", {key(w(85))}},
      {"\x1b[28~", {key(w(86))}},
      {"\x1b[29~", {key(w(87))}},
      {"\x1b[31~", {key(w(88))}},
      {"\x1b[32~", {key(w(89))}},
      {"\x1b[33~", {key(w(90))}},
      {"\x1b[34~", {key(w(91))}},
      {"\x1b[25;5~x", {key('x')}},         // not a form xterm modifies
      // rxvt: "$" Shift, "^" Ctrl, "@" Ctrl+Shift (the BIOS gives Ctrl).
      {"\x1b[23$", {key(w(135))}},         // Shift+F11
      {"\x1b[24$", {key(w(136))}},         // Shift+F12
      {"\x1b[23^", {key(w(137))}},         // Ctrl+F11
      {"\x1b[24@", {key(w(138))}},         // Ctrl+Shift+F12
      {"\x1b[21^", {key(w(103))}},         // Ctrl+F10
      {"\x1b[25^", {key(w(94))}},          // Ctrl+F13: Ctrl+Shift+F1
      {"\x1b[2$", {key(w(82))}},           // Shift+Ins
      {"\x1b[3$", {key(w(83))}},           // Shift+Del
      {"\x1b[2^", {key(w(146))}},          // Ctrl+Ins
      {"\x1b[3^", {key(w(147))}},          // Ctrl+Del
      {"\x1b[5^", {key(w(132))}},          // Ctrl+PgUp
      {"\x1b[8$", {key(w(79))}},           // Shift+End
      {"\x1b[a", {key(w(72))}},            // Shift+Up
      {"\x1b[b", {key(w(80))}},            // Shift+Down
      {"\x1b[c", {key(w(77))}},            // Shift+Right
      {"\x1b[d", {key(w(75))}},            // Shift+Left
      {"\x1bOa", {key(w(141))}},           // Ctrl+Up
      {"\x1bOb", {key(w(145))}},           // Ctrl+Down
      {"\x1bOc", {key(w(116))}},           // Ctrl+Right
      {"\x1bOd", {key(w(115))}},           // Ctrl+Left
      {"\x1b[1;5ax", {key('x')}},          // not a form xterm modifies
      // xterm's modified forms of the enhanced keyboard's keys.
      {"\x1b[1;5A", {key(w(141))}},        // Ctrl+Up
      {"\x1b[1;5B", {key(w(145))}},        // Ctrl+Down
      {"\x1b[1;3A", {key(w(152))}},        // Alt+Up
      {"\x1b[1;3D", {key(w(155))}},        // Alt+Left
      {"\x1b[1;3H", {key(w(151))}},        // Alt+Home
      {"\x1b[1;3F", {key(w(159))}},        // Alt+End
      {"\x1b[2;5~", {key(w(146))}},        // Ctrl+Ins
      {"\x1b[3;3~", {key(w(163))}},        // Alt+Del
      {"\x1b[5;3~", {key(w(153))}},        // Alt+PgUp
      {"\x1b[6;3~", {key(w(161))}},        // Alt+PgDn
      {"\x1b[23;2~", {key(w(135))}},       // Shift+F11
      {"\x1b[24;5~", {key(w(138))}},       // Ctrl+F12
      {"\x1b[23;3~", {key(w(139))}},       // Alt+F11
      {"\x1b[1;2Q", {key(w(85))}},         // Shift+F2
      {"\x1b[1;6P", {key(w(94))}},         // Ctrl+Shift+F1: Ctrl+F1
      {"\x1b[1;9P", {key(w(104))}},        // Meta+F1 as Alt+F1
      // The keypad in application mode.
      {"\x1bOj", {key('*')}},
      {"\x1bOk", {key('+')}},
      {"\x1bOm", {key('-')}},
      {"\x1bOo", {key('/')}},
      {"\x1b[1;3j", {key(w(55))}},         // Alt+keypad *
      {"\x1b[1;5k", {key(w(144))}},        // Ctrl+keypad +
      {"\x1b\x1bOM", {key(w(166))}},       // Alt+keypad Enter
      // Alt with the punctuation keys.
      {"\x1b;", {key(w(39))}},
      {"\x1b'", {key(w(40))}},
      {"\x1b`", {key(w(41))}},
      {"\x1b\\", {key(w(43))}},
      {"\x1b,", {key(w(51))}},
      {"\x1b.", {key(w(52))}},
      {"\x1b/", {key(w(53))}},
      {"\x1b=", {key(w(131))}},
      {"\x1b\t", {key(w(165))}},           // Alt+Tab
  });
  // Esc pressed on its own before Up stays two keys.
  KeyDecoder d;
  Events out;
  d.feed("\x1b", out);
  d.timeout(out);
  d.feed("\x1b[A", out);
  EXPECT_EQ(out, (Events{key(27), key(18432)}));
}

TEST(KeyDecoder, PlainBytes) {
  checkRows({
      {"a", {key('a')}},
      {"Z~ ", {key('Z'), key('~'), key(' ')}},
      {"\r", {key(13)}},
      {"\n", {key(13)}},
      {"\x7f", {key(8)}},
      {"\b", {key(8)}},
      {"\t", {key(9)}},
      {"\x01", {key(1)}},
      {std::string(1, '\0') + "a", {key('a')}},  // NUL is no key
  });
}

TEST(KeyDecoder, EscapeAndAltKeys) {
  checkRows(
      {
          {"\x1b", {key(27)}},
          {"\x1b" "1", {key(w(120))}},
          {"\x1b" "2", {key(w(121))}},
          {"\x1b" "0", {key(w(129))}},
          {"\x1bq", {key(w(16))}},
          {"\x1bQ", {key(w(16))}},
          {"\x1bm", {key(w(50))}},
          {"\x1bx", {key(w(45))}},
          {"\x1b-", {key(w(130))}},
          {"\x1b\r", {key(w(28))}},                 // Alt+Enter
          {"\x1b\x7f", {key(w(14))}},               // Alt+Backspace
          {"\x1b\x1b", {key(27), key(27)}},         // two Esc presses
          {"\x1b\x1b[A", {key(w(152))}},            // Alt+Up, rxvt
          {"\x1b\x01", {key(27), key(1)}},          // Esc, then Ctrl+A
          {"\x1b!", {key(27), key('!')}},           // no Alt code: both keys
          {"\x1b[", {key(w(26))}},                  // Alt+[ seen only at the timeout
          {"\x1bO", {key(w(24))}},                  // Alt+O likewise
      },
      true);
  EXPECT_EQ(decode("\x1b"), Events{}) << "a lone Esc waits for the timeout";
}

TEST(KeyDecoder, Utf8BecomesCp437) {
  checkRows({
      {"\xc3\xa9", {key(130)}},                      // é
      {"\xe2\x94\xbc", {key(197)}},                  // ┼
      {"\xe2\x95\x94x", {key(201), key('x')}},       // ╔
      {"\xe2\x82\xac", {key(key::kUntypable)}},       // € has no CP437 byte
      {"\xe2\x98\xba", {key(key::kUntypable)}},       // ☺ would be Ctrl+A
      {"\xf0\x9f\x98\x80x", {key(key::kUntypable), key('x')}},  // emoji, next byte kept
      {"\xc2\x85\xc2\x9bx", {key('x')}},             // C1 controls are no characters
      {"\xc3x", {key('x')}},                         // cut short by an ASCII byte
      {"\xe2\x94\x1b[A", {key(18432)}},              // cut short by a sequence
      {"\x80\xbfx", {key('x')}},                     // stray continuation bytes
      {"\xff\xfe\xc0\xafx", {key('x')}},             // never valid, overlong
      {"\xe0\x80\x80x", {key('x')}},                 // overlong three-byte form
      {"\xed\xa0\x80x", {key('x')}},                 // surrogate
      {"\xf4\x90\x80\x80x", {key('x')}},             // beyond U+10FFFF
  });
  EXPECT_EQ(decode("\xe2\x94", true), Events{});
}

std::string x10(int report, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(report + 32) + static_cast<char>(col + 32) +
         static_cast<char>(row + 32);
}

TEST(KeyDecoder, MouseReports) {
  checkRows({
      {"\x1b[<0;10;5M", {mouse(1, 5, 10, true)}},
      {"\x1b[<0;10;5M\x1b[<0;10;5m", {mouse(1, 5, 10, true), mouse(0, 5, 10, false)}},
      {"\x1b[<2;80;25M", {mouse(2, 25, 80, true)}},
      {"\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m",
       {mouse(1, 1, 1, true), mouse(3, 1, 1, true), mouse(2, 1, 1, false)}},
      {"\x1b[<1;3;3M\x1b[<1;3;3m", {}},                   // middle button ignored
      {"\x1b[<64;3;3M", {key(18432)}},                    // wheel up: Up
      {"\x1b[<65;3;3M", {key(20480)}},                    // wheel down: Down
      {"\x1b[<35;7;4M", {mouse(0, 4, 7, false)}},         // motion
      {"\x1b[<16;10;5M", {mouse(1, 5, 10, true)}},        // Ctrl held
      {"\x1b[<0;0;0M", {mouse(1, 1, 1, true)}},           // cells start at 1
      {"\x1b[<0;99999999999999;5Mx", {mouse(1, 5, 100000, true), key('x')}},
      {"\x1b[<0;10Mx", {key('x')}},                       // too few numbers
      {"\x1b[<0;1;2;3Mx", {key('x')}},                    // too many
      {"\x1b[<0:1;2Mx", {key('x')}},
      {x10(0, 10, 5), {mouse(1, 5, 10, true)}},
      {x10(0, 10, 5) + x10(3, 10, 5), {mouse(1, 5, 10, true), mouse(0, 5, 10, false)}},
      {x10(2, 1, 1) + "x", {mouse(2, 1, 1, true), key('x')}},
      {x10(64, 1, 1), {key(18432)}},
      {"\x1b[M\x01\x01\x01x", {key('x')}},                // below the offset
  });
  EXPECT_EQ(decode("\x1b[M !", true), Events{}) << "a cut-off X10 report is dropped";
}

TEST(KeyDecoder, UnknownAndBrokenSequencesNeverLeak) {
  const std::string longParams(200, '1');
  checkRows({
      {"\x1b[?1;2cx", {key('x')}},               // device attributes reply
      {"\x1b[200~hi\x1b[201~", {key('h'), key('i')}},  // bracketed paste markers
      {"\x1b[E\x1b[Gx", {key('x')}},             // keypad centre
      {"\x1b[1;5Zx", {key('x')}},                // a modifier the key has not
      {"\x1b[99;5~x", {key('x')}},
      {"\x1b[1;99Dx", {key('x')}},
      {"\x1b[[Zx", {key('x')}},
      {"\x1b[[1Ax", {key('x')}},
      {"\x1bOzx", {key('x')}},
      {"\x1b[" + longParams + "~x", {key('x')}},  // over-long: dropped to its end
      {"\x1b[" + longParams + "\rx", {key(13), key('x')}},
      {"\x1b[1\rx", {key(13), key('x')}},         // control byte breaks it off
      {"\x1b[1\x1b[Ax", {key(18432), key('x')}},
      {"\x1bO\xc3\xa9", {key(130)}},
  });
  KeyDecoder d;
  Events out;
  d.feed("\x1b[1;", out);
  d.timeout(out);
  d.feed("x", out);
  EXPECT_EQ(out, Events{key('x')});
}

TEST(KeyDecoder, TerminalReportsAreSwallowedWhole) {
  checkRows({
      {"\x1b]11;rgb:0000/0000/0000\x07x", {key('x')}},       // OSC ended by BEL
      {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", {key('x')}},     // OSC ended by ST
      {"\x1bP1$r0m\x1b\\x", {key('x')}},                     // DCS
      {"\x1bP>|xterm(380)\x1b\\x", {key('x')}},
      {"\x1b_Gi=1;OK\x1b\\x", {key('x')}},                   // APC
      {"\x1b^note\x1b\\x", {key('x')}},                      // PM
      {"\x1bXtext\x1b\\x", {key('x')}},                      // SOS
      {"\x1b]2;caf\xc3\xa9\r\x01\x1b\\x", {key('x')}},       // anything inside
      {"\x1b]1\x07\x1b]2\x07\x1b[A", {key(18432)}},          // back to back
      {"\x1b\x1b]11;?\x07x", {key(27), key('x')}},           // Esc, then a report
      // Broken off by another sequence: no report, but typed keys.
      {"\x1b]ab\x1b[A", {key(w(27)), key('a'), key('b'), key(18432)}},
      {"\x1bPq\x1bx", {key(w(25)), key('q'), key(w(45))}},
  });
}

TEST(KeyDecoder, AReportStillOpenAtThePauseWasTyped) {
  checkRows(
      {
          {"\x1b]", {key(w(27))}},                           // Alt+]
          {"\x1bP", {key(w(25))}},                           // Alt+Shift+P
          {"\x1bX", {key(w(45))}},                           // Alt+Shift+X
          {"\x1b_", {key(27), key('_')}},                    // no Alt code: both keys
          {"\x1b^", {key(27), key('^')}},
          {"\x1b]abc", {key(w(27)), key('a'), key('b'), key('c')}},
          {"\x1b]a\r", {key(w(27)), key('a'), key(13)}},
          {"\x1b]a\x1b", {key(w(27)), key('a'), key(27)}},
          {"\x1b]a\xc3\xa9", {key(w(27)), key('a'), key(130)}},
          {"\x1b]a\xc3", {key(w(27)), key('a')}},            // a cut-off character is dropped
          {"\x1b\x1b]", {key(27), key(w(27))}},
      },
      true);
}

TEST(KeyDecoder, AnOverlongReportIsSkippedToItsEndOrThePause) {
  constexpr size_t kHeld = KeyDecoder::kMaxReport - 2;  // after Esc and "]"
  const std::string atLimit = "\x1b]" + std::string(kHeld, 'a');
  const std::string overLimit = atLimit + "a";
  // Held up to the limit, and typed keys when the pause comes.
  Events typed{key(w(27))};
  typed.insert(typed.end(), kHeld, key('a'));
  EXPECT_EQ(decode(atLimit, true), typed);
  EXPECT_EQ(decode(atLimit + "\x07x"), Events{key('x')});
  // Beyond it nothing is held: skipped to the end, or to a sequence, or to the pause.
  const std::string huge = "\x1b]52;c;" + std::string(5000, 'Q');
  checkRows({
      {overLimit + "\x07x", {key('x')}},
      {huge + "\x1b\\x", {key('x')}},
      {huge + "\x07\x1b[A", {key(18432)}},
      {huge + "\x1b[A", {key(18432)}},
      {huge + "\x1b\x1b[A", {key(w(152))}},
  });
  KeyDecoder d;
  Events out;
  d.feed(overLimit + "typing", out);
  EXPECT_EQ(out, Events{});  // one burst: taken for the rest of the report
  d.timeout(out);
  EXPECT_FALSE(d.holding());
  d.feed("q", out);
  EXPECT_EQ(out, Events{key('q')});  // the pause ended it
}

// Latin-1: every byte is the Unicode character of its number.
InputCharset latin1() {
  std::array<char32_t, 256> unicode{};
  for (size_t b = 0; b < unicode.size(); ++b) unicode[b] = static_cast<char32_t>(b);
  return InputCharset::singleByte(unicode);
}

TEST(KeyDecoder, OneByteCharsetsGiveTheCp437Byte) {
  checkRows(
      {
          {"\xe9", {key(0x82)}},                      // é
          {"\xc7\xfc", {key(0x80), key(0x81)}},       // Ç ü
          {"\xa0", {key(0xff)}},                      // no-break space
          {"\xa3\xb0", {key(0x9c), key(0xf8)}},       // £ °
          {"\xa4x", {key(key::kUntypable), key('x')}},  // ¤: not in CP437
          {"\xbe\xd7", {key(key::kUntypable), key(key::kUntypable)}},  // ¾ ×
          {"\x85\x9b", {}},                           // C1 controls
          {"\xc3\xa9", {key(key::kUntypable), key(key::kUntypable)}},  // UTF-8 bytes: Ã and © are not in CP437
          {"\x1b\xe9", {key(27), key(0x82)}},         // Esc, é
          {"\x1b[A\xe9", {key(18432), key(0x82)}},
          {"\x1b[1\xe9", {key(0x82)}},                // breaks the sequence off
          {"\x1b]2;\xe9\x07\xe9", {key(0x82)}},       // inside a report
      },
      false, latin1());
  // A set of box-drawing and pictograph bytes: a pictograph that shares its
  // byte with a control key is not typed as that key; a byte the set leaves
  // without a character is no key either.
  std::array<char32_t, 256> boxes{};
  boxes[0x80] = U'╔';
  boxes[0x81] = U'☺';
  boxes[0x82] = U'⌂';
  checkRows({{"\x80\x81\x82\x83x", {key(0xc9), key(key::kUntypable), key(key::kUntypable), key('x')}}}, false,
            InputCharset::singleByte(boxes));
  EXPECT_EQ(decode("\xe9", true, latin1()), Events{key(0x82)});
}

}  // namespace
}  // namespace textui
