// The escape sequences that terminals send for the keys, and the Alt keys of
// the BIOS keyboard. Read by the key decoder, the key tables' tests and the
// screen demo.
#include "textui/input.hpp"

namespace textui {

namespace {

constexpr int w(int scan) { return scan * 256; }

constexpr KeySequence kSequences[] = {
    // F1-F4: xterm/tmux (SS3), rxvt and old xterm (CSI n~), linux console.
    {"\x1bOP", "F1", w(59), w(84), w(94), w(104)},
    {"\x1bOQ", "F2", w(60), w(85), w(95), w(105)},
    {"\x1bOR", "F3", w(61), w(86), w(96), w(106)},
    {"\x1bOS", "F4", w(62), w(87), w(97), w(107)},
    {"\x1b[11~", "F1", w(59), w(84), w(94), w(104)},
    {"\x1b[12~", "F2", w(60), w(85), w(95), w(105)},
    {"\x1b[13~", "F3", w(61), w(86), w(96), w(106)},
    {"\x1b[14~", "F4", w(62), w(87), w(97), w(107)},
    {"\x1b[[A", "F1", w(59)},
    {"\x1b[[B", "F2", w(60)},
    {"\x1b[[C", "F3", w(61)},
    {"\x1b[[D", "F4", w(62)},
    {"\x1b[[E", "F5", w(63)},
    // F5-F12.
    {"\x1b[15~", "F5", w(63), w(88), w(98), w(108)},
    {"\x1b[17~", "F6", w(64), w(89), w(99), w(109)},
    {"\x1b[18~", "F7", w(65), w(90), w(100), w(110)},
    {"\x1b[19~", "F8", w(66), w(91), w(101), w(111)},
    {"\x1b[20~", "F9", w(67), w(92), w(102), w(112)},
    {"\x1b[21~", "F10", w(68), w(93), w(103), w(113)},
    {"\x1b[23~", "F11", w(133), w(135), w(137), w(139)},
    {"\x1b[24~", "F12", w(134), w(136), w(138), w(140)},
    // rxvt marks Ctrl with a final "^".
    {"\x1b[11^", "Ctrl+F1", w(94)},
    {"\x1b[12^", "Ctrl+F2", w(95)},
    {"\x1b[13^", "Ctrl+F3", w(96)},
    {"\x1b[14^", "Ctrl+F4", w(97)},
    {"\x1b[15^", "Ctrl+F5", w(98)},
    {"\x1b[17^", "Ctrl+F6", w(99)},
    {"\x1b[18^", "Ctrl+F7", w(100)},
    {"\x1b[19^", "Ctrl+F8", w(101)},
    {"\x1b[20^", "Ctrl+F9", w(102)},
    {"\x1b[21^", "Ctrl+F10", w(103)},
    {"\x1b[23^", "Ctrl+F11", w(137)},
    {"\x1b[24^", "Ctrl+F12", w(138)},
    // Arrows in normal and application cursor mode; Shift leaves the BIOS
    // code of the grey keys unchanged.
    {"\x1b[A", "Up", w(72), w(72), w(141), w(152)},
    {"\x1b[B", "Down", w(80), w(80), w(145), w(160)},
    {"\x1b[C", "Right", w(77), w(77), w(116), w(157)},
    {"\x1b[D", "Left", w(75), w(75), w(115), w(155)},
    {"\x1bOA", "Up", w(72), w(72), w(141), w(152)},
    {"\x1bOB", "Down", w(80), w(80), w(145), w(160)},
    {"\x1bOC", "Right", w(77), w(77), w(116), w(157)},
    {"\x1bOD", "Left", w(75), w(75), w(115), w(155)},
    {"\x1bOa", "Ctrl+Up", w(141)},
    {"\x1bOb", "Ctrl+Down", w(145)},
    {"\x1bOc", "Ctrl+Right", w(116)},
    {"\x1bOd", "Ctrl+Left", w(115)},
    {"\x1b[a", "Up", w(72)},
    {"\x1b[b", "Down", w(80)},
    {"\x1b[c", "Right", w(77)},
    {"\x1b[d", "Left", w(75)},
    // Home and End in their many spellings.
    {"\x1b[H", "Home", w(71), w(71), w(119), w(151)},
    {"\x1bOH", "Home", w(71), w(71), w(119), w(151)},
    {"\x1b[1~", "Home", w(71), w(71), w(119), w(151)},
    {"\x1b[7~", "Home", w(71), w(71), w(119), w(151)},
    {"\x1b[F", "End", w(79), w(79), w(117), w(159)},
    {"\x1bOF", "End", w(79), w(79), w(117), w(159)},
    {"\x1b[4~", "End", w(79), w(79), w(117), w(159)},
    {"\x1b[8~", "End", w(79), w(79), w(117), w(159)},
    {"\x1b[7^", "Ctrl+Home", w(119)},
    {"\x1b[8^", "Ctrl+End", w(117)},
    {"\x1b[7$", "Home", w(71)},
    {"\x1b[8$", "End", w(79)},
    // The editing block.
    {"\x1b[2~", "Ins", w(82), w(82), w(146), w(162)},
    {"\x1b[3~", "Del", w(83), w(83), w(147), w(163)},
    {"\x1b[5~", "PgUp", w(73), w(73), w(132), w(153)},
    {"\x1b[6~", "PgDn", w(81), w(81), w(118), w(161)},
    {"\x1b[2^", "Ctrl+Ins", w(146)},
    {"\x1b[3^", "Ctrl+Del", w(147)},
    {"\x1b[5^", "Ctrl+PgUp", w(132)},
    {"\x1b[6^", "Ctrl+PgDn", w(118)},
    {"\x1b[2$", "Ins", w(82)},
    {"\x1b[3$", "Del", w(83)},
    {"\x1b[5$", "PgUp", w(73)},
    {"\x1b[6$", "PgDn", w(81)},
    // Shift+Tab and the keypad Enter in application keypad mode.
    {"\x1b[Z", "Shift+Tab", w(15)},
    {"\x1bOM", "Enter", 13},
};

constexpr AltKey kAltKeys[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20}, {'y', 21}, {'u', 22}, {'i', 23},
    {'o', 24}, {'p', 25}, {'[', 26}, {']', 27}, {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33},
    {'g', 34}, {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38}, {';', 39}, {'\'', 40}, {'`', 41},
    {'\\', 43}, {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {',', 51}, {'.', 52}, {'/', 53}, {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123},
    {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130},
    {'=', 131}, {'\x7f', 14}, {'\b', 14}, {'\r', 28}, {'\n', 28}, {'\t', 165},
};

}  // namespace

std::span<const KeySequence> keySequences() { return kSequences; }
std::span<const AltKey> altKeys() { return kAltKeys; }

}  // namespace textui
