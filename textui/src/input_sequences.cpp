// The escape sequences that terminals send for the keys and the bytes that
// type them, built from the keyboard table. Read by the key decoder, its tests and
// the screen demo.
#include <unordered_map>
#include <vector>

#include "input_tables.hpp"
#include "platform/text.hpp"
#include "textui/keyboard.hpp"

namespace textui {

namespace {

using key::KeyRow;

// Looks up the code the row holds for these modifiers and adds nothing when it is 0, as for a key
// without a Ctrl form.
void addSequence(std::vector<KeySequence>& out, const KeyRow& row, std::string bytes,
                 unsigned modifiers, bool modifiable) {
  const int code = key::codeWith(row, modifiers);
  if (code == 0) return;
  // The Shift, Ctrl and Alt codes are looked up on top of the modifiers the sequence already has.
  // codeWith tests Alt first, then Ctrl, then Shift, so adding Ctrl to a Shift sequence gives the
  // row's Ctrl code.
  out.push_back(KeySequence{std::move(bytes), key::keyName(code), code,
                            key::codeWith(row, modifiers | key::kShift),
                            key::codeWith(row, modifiers | key::kCtrl),
                            key::codeWith(row, modifiers | key::kAlt), modifiable});
}

// One terminal form and, for a form ending in "~", rxvt's modified forms.
void addForm(std::vector<KeySequence>& out, const KeyRow& row, std::string_view form,
             unsigned modifiers) {
  const std::string bytes = "\x1b" + std::string(form);
  const bool linuxConsole = form.substr(0, 2) == "[[";
  addSequence(out, row, bytes, modifiers, modifiers == 0 && !linuxConsole);
  // back() needs a form that is not empty, which addForms ensures. For "[2~" the lines below swap
  // the last character and add Esc [2$, Esc [2^ and Esc [2@.
  if (form.back() != '~') return;
  const std::string stem = bytes.substr(0, bytes.size() - 1);
  addSequence(out, row, stem + "$", modifiers | key::kShift, false);
  addSequence(out, row, stem + "^", modifiers | key::kCtrl, false);
  addSequence(out, row, stem + "@", modifiers | key::kCtrl | key::kShift, false);
}

void addForms(std::vector<KeySequence>& out, const KeyRow& row, std::string_view forms,
              unsigned modifiers) {
  while (!forms.empty()) {
    const size_t space = forms.find(' ');
    // Without a further space, npos makes this the whole rest, and forms is then emptied to end
    // the loop.
    const std::string_view form = forms.substr(0, space);
    if (!form.empty()) addForm(out, row, form, modifiers);
    forms = space == std::string_view::npos ? std::string_view{} : forms.substr(space + 1);
  }
}

std::vector<KeySequence> buildSequences() {
  std::vector<KeySequence> out;
  for (const KeyRow& row : key::keyRows()) {
    addForms(out, row, row.sent, 0);
    addForms(out, row, row.sentShift, key::kShift);
    addForms(out, row, row.sentCtrl, key::kCtrl);
  }
  return out;
}

// Built on first use and not changed afterwards: the index in findSequence keeps pointers into
// this vector, which growth would invalidate.
const std::vector<KeySequence>& sequences() {
  static const std::vector<KeySequence> all = buildSequences();
  return all;
}

// Bytes 1 to 127 first stand for themselves, then the rows overwrite the bytes they list, so "\r"
// and "\n" both become Enter. The capitals copy their Alt codes last, once the small letters have
// theirs.
detail::TypedKeys buildTypedKeys() {
  detail::TypedKeys keys;
  for (size_t b = 1; b < keys.plain.size(); ++b) keys.plain[b] = static_cast<int>(b);
  for (const KeyRow& row : key::keyRows()) {
    for (char c : row.typed) {
      // A byte listed in the table must be below 128, the size of both arrays.
      const auto b = static_cast<uint8_t>(c);
      keys.plain[b] = row.plain;
      keys.alt[b] = row.alt;
    }
  }
  // Alt with Shift gives the Alt code: Esc Q is Alt+Q.
  for (char c = 'A'; c <= 'Z'; ++c)
    keys.alt[static_cast<uint8_t>(c)] = keys.alt[static_cast<uint8_t>(platform::lowerAscii(c))];
  return keys;
}

}  // namespace

std::span<const KeySequence> keySequences() { return sequences(); }

namespace detail {

const TypedKeys& typedKeys() {
  static const TypedKeys keys = buildTypedKeys();
  return keys;
}

const KeySequence* findSequence(std::string_view bytes) {
  static const std::unordered_map<std::string_view, const KeySequence*> index = [] {
    std::unordered_map<std::string_view, const KeySequence*> m;
    // emplace keeps the first entry for equal bytes, so an earlier table row wins.
    for (const KeySequence& s : sequences()) m.emplace(s.bytes, &s);
    return m;
  }();
  const auto it = index.find(bytes);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace detail

}  // namespace textui
