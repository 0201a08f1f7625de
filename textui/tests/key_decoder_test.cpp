// The key decoder against the sequence table and against hand-written rows of
// what real terminals send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textui/input.hpp"

namespace textui {

void PrintTo(const InputEvent& e, std::ostream* os) {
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

Events decode(const std::string& bytes, bool endWithTimeout = false) {
  KeyDecoder d;
  Events out;
  d.feed(bytes, out);
  if (endWithTimeout) d.timeout(out);
  return out;
}

struct Row {
  std::string bytes;
  Events expected;
};

void checkRows(const std::vector<Row>& rows, bool endWithTimeout = false) {
  for (const Row& row : rows) {
    SCOPED_TRACE(printable(row.bytes));
    EXPECT_EQ(decode(row.bytes, endWithTimeout), row.expected);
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
    if (!s.shiftCode && !s.ctrlCode && !s.altCode) continue;
    const struct { int m; int code; } mods[] = {
        {2, s.shiftCode}, {5, s.ctrlCode}, {3, s.altCode}, {6, s.ctrlCode}, {7, s.altCode}};
    for (auto [m, code] : mods) {
      std::string bytes = modifiedForm(s.bytes, m);
      SCOPED_TRACE(printable(bytes));
      EXPECT_EQ(decode(bytes + "x"), (Events{key(code), key('x')}));
    }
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
          {"\x1b\x1b[A", {key(27), key(18432)}},    // Esc, then Up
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
      {"\xe2\x82\xac", {}},                          // € has no CP437 byte
      {"\xe2\x98\xba", {}},                          // ☺ would be Ctrl+A
      {"\xf0\x9f\x98\x80x", {key('x')}},             // emoji dropped, next byte kept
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

InputEvent mouse(int buttons, int row, int col, bool press) {
  return InputEvent::mouse(buttons, row, col, press);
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

}  // namespace
}  // namespace textui
