#pragma once
// Key codes in both codings. Wait coding: character code, scan code x 256 for
// extended keys, 256 + buttons for mouse clicks. Sign coding: character code,
// minus the scan code for extended keys, 0 for no key.
#include <string>
#include <string_view>

namespace textui::key {

// Scan codes of the extended keys the programs use.
enum Scan : int {
  F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68,
  Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
  Ins = 82, Del = 83, ShiftTab = 15, CtrlLeft = 115, CtrlRight = 116, CtrlHome = 119,
  CtrlEnd = 117, CtrlPgUp = 132, CtrlPgDn = 118, F11 = 133, F12 = 134,
  ShiftF1 = 84, ShiftF10 = 93, CtrlF1 = 94, CtrlF10 = 103, AltF1 = 104, AltF10 = 113,
  Alt1 = 120, Alt2 = 121, Alt0 = 129,
  AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22, AltI = 23,
  AltO = 24, AltP = 25, AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35,
  AltJ = 36, AltK = 37, AltL = 38, AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48,
  AltN = 49, AltM = 50,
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
