// The keyboard table and the key lists built from it.
#include "textui/keyboard.hpp"

#include <vector>

#include "platform/text.hpp"

namespace textui::key {
namespace {

constexpr int w(Scan s) { return wait(s); }
constexpr int ctrlOf(char letter) { return letter - 'a' + 1; }

// clang-format off
constexpr KeyRow kRows[] = {
    // The named ordinary keys come first: their names are the ones written for
    // codes that a Ctrl+letter also gives (Enter, not C-m).
    // name      plain         shift          ctrl             alt                typed     sent                sentShift  sentCtrl
    {"Enter",    Enter,        0,             0,               w(AltEnter),       "\r\n"},
    {"Esc",      Esc,          0,             0,               w(AltEsc)},
    {"Tab",      Tab,          w(ShiftTab),   w(CtrlTab),      w(AltTab),         "\t",     "",                 "[Z"},
    {"BS",       Backspace,    0,             0,               w(AltBackspace),   "\x7f\b"},
    // Function keys: xterm and tmux, rxvt, the linux console ("[[A"). The
    // keymaps the linux console is loaded with send Shift+F1 to Shift+F8 as
    // F13 to F20 (rxvt sends Shift+F3 to Shift+F10 so; the console wins).
    {"F1",       w(F1),        w(ShiftF1),    w(CtrlF1),       w(AltF1),          "",       "OP [11~ [[A",      "[25~"},
    {"F2",       w(F2),        w(ShiftF2),    w(CtrlF2),       w(AltF2),          "",       "OQ [12~ [[B",      "[26~"},
    {"F3",       w(F3),        w(ShiftF3),    w(CtrlF3),       w(AltF3),          "",       "OR [13~ [[C",      "[28~"},
    {"F4",       w(F4),        w(ShiftF4),    w(CtrlF4),       w(AltF4),          "",       "OS [14~ [[D",      "[29~"},
    {"F5",       w(F5),        w(ShiftF5),    w(CtrlF5),       w(AltF5),          "",       "[15~ [[E",         "[31~"},
    {"F6",       w(F6),        w(ShiftF6),    w(CtrlF6),       w(AltF6),          "",       "[17~",             "[32~"},
    {"F7",       w(F7),        w(ShiftF7),    w(CtrlF7),       w(AltF7),          "",       "[18~",             "[33~"},
    {"F8",       w(F8),        w(ShiftF8),    w(CtrlF8),       w(AltF8),          "",       "[19~",             "[34~"},
    {"F9",       w(F9),        w(ShiftF9),    w(CtrlF9),       w(AltF9),          "",      "[20~"},
    {"F10",      w(F10),       w(ShiftF10),   w(CtrlF10),      w(AltF10),         "",       "[21~"},
    {"F11",      w(F11),       w(ShiftF11),   w(CtrlF11),      w(AltF11),         "",       "[23~"},
    {"F12",      w(F12),       w(ShiftF12),   w(CtrlF12),      w(AltF12),         "",       "[24~"},
    // Cursor keys in normal and application mode; rxvt's shifted and
    // controlled arrows.
    {"Up",       w(Up),        w(Up),         w(CtrlUp),       w(AltUp),          "",       "[A OA",            "[a",      "Oa"},
    {"Down",     w(Down),      w(Down),       w(CtrlDown),     w(AltDown),        "",       "[B OB",            "[b",      "Ob"},
    {"Left",     w(Left),      w(Left),       w(CtrlLeft),     w(AltLeft),        "",       "[D OD",            "[d",      "Od"},
    {"Right",    w(Right),     w(Right),      w(CtrlRight),    w(AltRight),       "",       "[C OC",            "[c",      "Oc"},
    {"Home",     w(Home),      w(Home),       w(CtrlHome),     w(AltHome),        "",       "[H OH [1~ [7~"},
    {"End",      w(End),       w(End),        w(CtrlEnd),      w(AltEnd),         "",       "[F OF [4~ [8~"},
    {"PgUp",     w(PgUp),      w(PgUp),       w(CtrlPgUp),     w(AltPgUp),        "",       "[5~"},
    {"PgDn",     w(PgDn),      w(PgDn),       w(CtrlPgDn),     w(AltPgDn),        "",       "[6~"},
    {"Ins",      w(Ins),       w(Ins),        w(CtrlIns),      w(AltIns),         "",       "[2~"},
    {"Del",      w(Del),       w(Del),        w(CtrlDel),      w(AltDel),         "",       "[3~"},
    // Letters, digits and punctuation: Alt gives a scan code; Ctrl+letter a
    // control character (Ctrl+2 the only extended one).
    {"q", 'q', 0, ctrlOf('q'), w(AltQ), "q"}, {"w", 'w', 0, ctrlOf('w'), w(AltW), "w"},
    {"e", 'e', 0, ctrlOf('e'), w(AltE), "e"}, {"r", 'r', 0, ctrlOf('r'), w(AltR), "r"},
    {"t", 't', 0, ctrlOf('t'), w(AltT), "t"}, {"y", 'y', 0, ctrlOf('y'), w(AltY), "y"},
    {"u", 'u', 0, ctrlOf('u'), w(AltU), "u"}, {"i", 'i', 0, ctrlOf('i'), w(AltI), "i"},
    {"o", 'o', 0, ctrlOf('o'), w(AltO), "o"}, {"p", 'p', 0, ctrlOf('p'), w(AltP), "p"},
    {"a", 'a', 0, ctrlOf('a'), w(AltA), "a"}, {"s", 's', 0, ctrlOf('s'), w(AltS), "s"},
    {"d", 'd', 0, ctrlOf('d'), w(AltD), "d"}, {"f", 'f', 0, ctrlOf('f'), w(AltF), "f"},
    {"g", 'g', 0, ctrlOf('g'), w(AltG), "g"}, {"h", 'h', 0, ctrlOf('h'), w(AltH), "h"},
    {"j", 'j', 0, ctrlOf('j'), w(AltJ), "j"}, {"k", 'k', 0, ctrlOf('k'), w(AltK), "k"},
    {"l", 'l', 0, ctrlOf('l'), w(AltL), "l"}, {"z", 'z', 0, ctrlOf('z'), w(AltZ), "z"},
    {"x", 'x', 0, ctrlOf('x'), w(AltX), "x"}, {"c", 'c', 0, ctrlOf('c'), w(AltC), "c"},
    {"v", 'v', 0, ctrlOf('v'), w(AltV), "v"}, {"b", 'b', 0, ctrlOf('b'), w(AltB), "b"},
    {"n", 'n', 0, ctrlOf('n'), w(AltN), "n"}, {"m", 'm', 0, ctrlOf('m'), w(AltM), "m"},
    {"1", '1', 0, 0, w(Alt1), "1"}, {"2", '2', 0, w(Ctrl2), w(Alt2), "2"},
    {"3", '3', 0, 0, w(Alt3), "3"}, {"4", '4', 0, 0, w(Alt4), "4"},
    {"5", '5', 0, 0, w(Alt5), "5"}, {"6", '6', 0, 0, w(Alt6), "6"},
    {"7", '7', 0, 0, w(Alt7), "7"}, {"8", '8', 0, 0, w(Alt8), "8"},
    {"9", '9', 0, 0, w(Alt9), "9"}, {"0", '0', 0, 0, w(Alt0), "0"},
    {"-", '-', 0, 0, w(AltMinus), "-"}, {"=", '=', 0, 0, w(AltEquals), "="},
    {"[", '[', 0, 0, w(AltLeftBracket), "["}, {"]", ']', 0, 0, w(AltRightBracket), "]"},
    {";", ';', 0, 0, w(AltSemicolon), ";"}, {"'", '\'', 0, 0, w(AltQuote), "'"},
    {"`", '`', 0, 0, w(AltBackquote), "`"}, {"\\", '\\', 0, 0, w(AltBackslash), "\\"},
    {",", ',', 0, 0, w(AltComma), ","}, {".", '.', 0, 0, w(AltPeriod), "."},
    {"/", '/', 0, 0, w(AltSlash), "/"},
    // The keypad, as terminals send it in application keypad mode.
    {"Kp*",      '*',          '*',           w(CtrlKpStar),   w(AltKpStar),      "",       "Oj"},
    {"Kp-",      '-',          '-',           w(CtrlKpMinus),  w(AltKpMinus),     "",       "Om"},
    {"Kp+",      '+',          '+',           w(CtrlKpPlus),   w(AltKpPlus),      "",       "Ok"},
    {"Kp/",      '/',          '/',           w(CtrlKpSlash),  w(AltKpSlash),     "",       "Oo"},
    {"KpEnter",  Enter,        Enter,         0,               w(AltKpEnter),     "",       "OM"},
    // Print Screen itself is no key; with Ctrl it is.
    {"PrtSc",    0,            0,             w(CtrlPrtSc),    0},
};
// clang-format on

// "q" is written "Q" in a name for people.
std::string personName(std::string_view name) {
  std::string s(name);
  if (s.size() == 1) s[0] = platform::upperAscii(s[0]);
  return s;
}

std::vector<TableKey> buildTableKeys() {
  std::vector<TableKey> keys;
  for (const KeyRow& row : kRows) {
    const std::string person = personName(row.name);
    if (row.plain != 0 && row.name.size() > 1) keys.push_back({row.plain, std::string(row.name), person});
    const struct {
      int code;
      const char* notation;
      const char* name;
    } modified[] = {{row.shift, "S-", "Shift+"}, {row.ctrl, "C-", "Ctrl+"}, {row.alt, "A-", "Alt+"}};
    for (const auto& m : modified) {
      if (m.code == 0 || m.code == row.plain) continue;
      keys.push_back({m.code, m.notation + std::string(row.name), m.name + person});
    }
  }
  return keys;
}

}  // namespace

std::span<const KeyRow> keyRows() { return kRows; }

int codeWith(const KeyRow& row, unsigned modifiers) {
  if (modifiers & kAlt) return row.alt;
  if (modifiers & kCtrl) return row.ctrl;
  if (modifiers & kShift) return row.shift;
  return row.plain;
}

std::span<const TableKey> tableKeys() {
  static const std::vector<TableKey> keys = buildTableKeys();
  return keys;
}

std::string keyName(int waitCode) {
  for (const TableKey& k : tableKeys())
    if (k.code == waitCode) return k.name;
  return {};
}

}  // namespace textui::key
