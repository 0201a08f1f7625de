#pragma once
// The keys of the PC keyboard in one table: per key the BIOS codes it gives
// alone and with Shift, Ctrl or Alt, and the bytes terminals send for it. The
// decoder's escape sequences, the key notation of scripts and the key names
// are all built from this table, so a key is added or changed in one row.
#include <span>
#include <string>
#include <string_view>

#include "textui/keys.hpp"

namespace textui::key {

enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

// One key. Codes are in the wait coding; 0 means the combination gives no
// key, and a modified code equal to the plain one means the BIOS does not
// tell the modifier (Shift+Up is Up).
//
// Terminal forms are escape sequences without their leading Esc, separated by
// spaces. Those of the plain key also come in xterm's modified forms (CSI 1;m X,
// SS3 m X, CSI n;m ~) and, when they end in "~", in rxvt's forms that end in
// "$" (Shift), "^" (Ctrl) and "@" (Ctrl+Shift). Any form after an extra Esc
// is the key with Alt (rxvt). When several modifiers are held the BIOS gives
// the Alt code before the Ctrl code before the Shift code.
struct KeyRow {
  std::string_view name;  // in the key notation: "F1", "Up", "q", "Kp*"
  int plain = 0, shift = 0, ctrl = 0, alt = 0;
  std::string_view typed = {};      // bytes that type the plain key; Esc + byte types it with Alt
  std::string_view sent = {};       // terminal forms of the plain key
  std::string_view sentShift = {};  // terminal forms of the key with Shift
  std::string_view sentCtrl = {};   // terminal forms of the key with Ctrl
};

std::span<const KeyRow> keyRows();

// The code of a row's key with the given modifiers held.
int codeWith(const KeyRow& row, unsigned modifiers);

// Every key of the table once per distinct code that it gives alone or with one
// modifier, in table order: its code, its name in the key notation ("S-F1",
// "A-q", "C-a") and its name for people ("Shift+F1", "Alt+Q", "Ctrl+A").
// Characters typed on their own (a plain "q") are not listed.
struct TableKey {
  int code;
  std::string notation;
  std::string name;
};
std::span<const TableKey> tableKeys();

// The name for people of a key in the wait coding (the first table key with
// that code), or "" when the table has none.
std::string keyName(int waitCode);

}  // namespace textui::key
