#pragma once
// Key codes in both codings. Wait coding: character code, scan code x 256 for
// extended keys, 256 + buttons for mouse clicks. Sign coding: character code,
// minus the scan code for extended keys, 0 for no key.
#include <string>
#include <string_view>

namespace textui::key {

// The BIOS scan code of every extended key of the PC keyboard (the codes of
// the enhanced keyboard included). The keyboard table (keyboard.hpp) says which
// key and modifier gives each one.
enum Scan : int {
  AltEsc = 1, Ctrl2 = 3, AltBackspace = 14, ShiftTab = 15,
  AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22, AltI = 23,
  AltO = 24, AltP = 25, AltLeftBracket = 26, AltRightBracket = 27, AltEnter = 28,
  AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36, AltK = 37,
  AltL = 38, AltSemicolon = 39, AltQuote = 40, AltBackquote = 41, AltBackslash = 43,
  AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50,
  AltComma = 51, AltPeriod = 52, AltSlash = 53, AltKpStar = 55,
  F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
  Home = 71, Up = 72, PgUp = 73, AltKpMinus = 74, Left = 75, Right = 77, AltKpPlus = 78,
  End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83,
  ShiftF1 = 84, ShiftF2 = 85, ShiftF3 = 86, ShiftF4 = 87, ShiftF5 = 88, ShiftF6 = 89,
  ShiftF7 = 90, ShiftF8 = 91, ShiftF9 = 92, ShiftF10 = 93,
  CtrlF1 = 94, CtrlF2 = 95, CtrlF3 = 96, CtrlF4 = 97, CtrlF5 = 98, CtrlF6 = 99,
  CtrlF7 = 100, CtrlF8 = 101, CtrlF9 = 102, CtrlF10 = 103,
  AltF1 = 104, AltF2 = 105, AltF3 = 106, AltF4 = 107, AltF5 = 108, AltF6 = 109,
  AltF7 = 110, AltF8 = 111, AltF9 = 112, AltF10 = 113,
  CtrlPrtSc = 114, CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
  CtrlHome = 119,
  Alt1 = 120, Alt2 = 121, Alt3 = 122, Alt4 = 123, Alt5 = 124, Alt6 = 125, Alt7 = 126,
  Alt8 = 127, Alt9 = 128, Alt0 = 129, AltMinus = 130, AltEquals = 131, CtrlPgUp = 132,
  F11 = 133, F12 = 134, ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138,
  AltF11 = 139, AltF12 = 140,
  CtrlUp = 141, CtrlKpMinus = 142, CtrlKpPlus = 144, CtrlDown = 145, CtrlIns = 146,
  CtrlDel = 147, CtrlTab = 148, CtrlKpSlash = 149, CtrlKpStar = 150,
  AltHome = 151, AltUp = 152, AltPgUp = 153, AltLeft = 155, AltRight = 157, AltEnd = 159,
  AltDown = 160, AltPgDn = 161, AltIns = 162, AltDel = 163, AltKpSlash = 164, AltTab = 165,
  AltKpEnter = 166,
};

constexpr int Esc = 27;
constexpr int Enter = 13;
constexpr int Tab = 9;
constexpr int Backspace = 8;

constexpr int wait(Scan s) { return s * 256; }      // extended key, wait coding
constexpr int sign(Scan s) { return -s; }           // extended key, sign coding
constexpr int kMouseBase = 256;                     // wait coding of a click: 256 + buttons
// Not a key in either coding: the dialog waits give it when the terminal was
// resized, so that the dialog repaints at once.
constexpr int kResized = 1 << 16;
// Not a key in either coding: a character typed that code page 437 lacks.
// The waits give Ui::typedUnknown in its place (the line editor's
// replacement character), and nothing while that is 0.
constexpr int kUntypable = (1 << 16) + 1;

// Converts a wait-coded key (not a mouse click) to the sign coding.
int toSignCoding(int waitCode);
// Sign coding back to the wait coding.
int toWaitCoding(int signCode);

// One key text (one character, or NUL + scan code) to the sign coding; any
// other length gives 0.
int keyCode(std::string_view text);
// Sign coding to a key text: negative codes give NUL + scan code.
std::string keyText(int code);

}  // namespace textui::key
