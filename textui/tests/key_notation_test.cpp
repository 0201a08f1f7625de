/*
 * Checks the text notation for scripted input in both directions. parseKeyScript turns a script
 * such as "<F1>x" into ScriptItem values, which are input events, waits or resizes, and throws
 * KeyScriptError for text it cannot read; keyNotation turns one key code back into text. Fixed
 * rows pin down both directions, then two tests walk namedKeys() and the keyboard table, write
 * each code and parse the result, so a name known to one side alone shows up.
 */
#include "textui/key_notation.hpp"

#include <gtest/gtest.h>

#include <set>

#include "textui/keyboard.hpp"
#include "textui/keys.hpp"

namespace textui {
namespace {

TEST(KeyNotation, ParsesKeysMouseAndPauses) {
  // Codes under 256 are characters in CP437, so "é" is 0x82; function and Alt keys carry the scan
  // code times 256, so "<F10>" is 68 * 256 = 17408.
  struct Row {
    const char* script;
    std::vector<ScriptItem> items;
  } rows[] = {
      {"ab", {InputEvent::key('a'), InputEvent::key('b')}},
      {"<F1><F10><F12>", {InputEvent::key(15104), InputEvent::key(68 * 256), InputEvent::key(134 * 256)}},
      {"<A-1><A-x><A-X>", {InputEvent::key(30720), InputEvent::key(45 * 256), InputEvent::key(45 * 256)}},
      {"<S-Tab><Tab><Esc><Enter><BS>", {InputEvent::key(15 * 256), InputEvent::key(9), InputEvent::key(27), InputEvent::key(13), InputEvent::key(8)}},
      {"<Up><Down><Left><Right>", {InputEvent::key(18432), InputEvent::key(20480), InputEvent::key(19200), InputEvent::key(19712)}},
      {"<Home><End><PgUp><PgDn><Ins><Del>",
       {InputEvent::key(18176), InputEvent::key(20224), InputEvent::key(18688), InputEvent::key(20736), InputEvent::key(82 * 256), InputEvent::key(83 * 256)}},
      {"<C-Left><C-Right><C-Home><C-End><C-PgUp><C-PgDn>",
       {InputEvent::key(115 * 256), InputEvent::key(116 * 256), InputEvent::key(119 * 256), InputEvent::key(117 * 256), InputEvent::key(132 * 256),
        InputEvent::key(118 * 256)}},
      {"<lt>>", {InputEvent::key('<'), InputEvent::key('>')}},
      {"<C-a>", {InputEvent::key(1)}},
      {"é╔", {InputEvent::key(0x82), InputEvent::key(0xC9)}},
      {"B<untypable>L", {InputEvent::key('B'), InputEvent::key(key::kUntypable), InputEvent::key('L')}},
      {"<click:3,2>", {InputEvent::mouse(1, 3, 2, true), InputEvent::mouse(0, 3, 2, false)}},
      {"<rclick:25,80>", {InputEvent::mouse(2, 25, 80, true), InputEvent::mouse(0, 25, 80, false)}},
      {"<press:4,5><move:6,7><release:8,9>",
       {InputEvent::mouse(1, 4, 5, true), InputEvent::mouse(0, 6, 7, false), InputEvent::mouse(0, 8, 9, false)}},
      {"<wait:250>x", {ScriptWait{250}, InputEvent::key('x')}},
      {"<resize:50>", {ScriptResize{50}}},
      {"", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    // The whole list is compared, so order and count matter: "<click:3,2>" must give two items,
    // button 1 pressed and then no button, both at row 3, column 2.
    EXPECT_EQ(parseKeyScript(r.script), r.items);
  }
}

TEST(KeyNotation, RejectsWhatItCannotRead) {
  // Key names are case-sensitive, rows and columns start at 1, and "€" is valid UTF-8 but has no
  // CP437 byte. One bad piece rejects the whole script, as "ab<Esc" shows.
  for (const char* bad : {"<F13>", "<f1>", "<", "ab<Esc", "<click:3>", "<click:a,b>", "<click:0,5>",
                          "<wait:-1>", "<wait:>", "<wait:99999999999>", "<drag:1,1>", "\xFF", "\xC3",
                          "€", "<>", "\xC0\xA1", "\xE0\x81\x81"}) {  // the last two: overlong "!" and "A"
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseKeyScript(bad), KeyScriptError);
  }
}

TEST(KeyNotation, EveryNamedKeyReadsBackAndNamesAreUnique) {
  std::set<std::string_view> names;
  for (const NamedKey& k : namedKeys()) {
    SCOPED_TRACE(std::string(k.name));
    EXPECT_TRUE(names.insert(k.name).second);
    const auto items = parseKeyScript("<" + std::string(k.name) + ">");
    // Stops the test before items[0] is read from an empty list.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<InputEvent>(items[0]).code, k.waitCode);
    // The written notation reads back as the same key.
    const auto again = parseKeyScript(keyNotation(k.waitCode));
    // Codes are compared, not spellings, so keyNotation may pick another name that has the same
    // code.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(std::get<InputEvent>(again[0]).code, k.waitCode);
  }
}

TEST(KeyNotation, WritesKeys) {
  // A plain "<" would open a name, hence "<lt>". Codes that are no key, such as 0 and 257 (1 * 256
  // + 1), give empty text instead of an error.
  struct Row {
    int code;
    const char* text;
  } rows[] = {{'a', "a"}, {'<', "<lt>"}, {13, "<Enter>"}, {8, "<BS>"}, {15104, "<F1>"},
              {key::wait(key::Alt1), "<A-1>"}, {0x82, "é"}, {0, ""}, {257, ""},
              {key::kUntypable, "<untypable>"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(keyNotation(r.code), r.text);
  }
}

// Every code of every row of the keyboard table has a notation that reads back as
// that code.
TEST(KeyNotation, EveryKeyOfTheTableRoundTrips) {
  for (const key::KeyRow& row : key::keyRows()) {
    for (unsigned mods : {0u, unsigned{key::kShift}, unsigned{key::kCtrl}, unsigned{key::kAlt}}) {
      const int code = key::codeWith(row, mods);
      // Zero means the key has no code with this modifier; keyNotation gives empty text for it,
      // which would fail the check below.
      if (code == 0) continue;
      SCOPED_TRACE(std::string(row.name) + " with modifiers " + std::to_string(mods));
      const std::string written = keyNotation(code);
      ASSERT_FALSE(written.empty());
      EXPECT_EQ(parseKeyScript(written), std::vector<ScriptItem>{InputEvent::key(code)}) << written;
    }
  }
}

// Names written from the BIOS scan code list.
TEST(KeyNotation, NamesTheKeysOfTheEnhancedKeyboard) {
  // Codes reach past 32767, as "<A-9>" is 128 * 256 = 32768, so a signed 16-bit type cannot hold
  // them. Ctrl with a letter gives the control character instead: "<C-Z>" is 26.
  struct Row {
    const char* script;
    int code;
  } rows[] = {
      {"<C-Up>", 141 * 256},    {"<C-Down>", 145 * 256}, {"<A-Up>", 152 * 256},
      {"<A-Left>", 155 * 256},  {"<A-Home>", 151 * 256}, {"<A-PgDn>", 161 * 256},
      {"<C-Ins>", 146 * 256},   {"<A-Del>", 163 * 256},  {"<S-F1>", 84 * 256},
      {"<S-F11>", 135 * 256},   {"<C-F12>", 138 * 256},  {"<A-F11>", 139 * 256},
      {"<A-F12>", 140 * 256},   {"<A-[>", 26 * 256},     {"<A-]>", 27 * 256},
      {"<A-;>", 39 * 256},      {"<A-\\>", 43 * 256},    {"<A-/>", 53 * 256},
      {"<A-->", 130 * 256},     {"<A-=>", 131 * 256},    {"<A-BS>", 14 * 256},
      {"<A-Enter>", 28 * 256},  {"<A-Tab>", 165 * 256},  {"<C-Tab>", 148 * 256},
      {"<A-Esc>", 1 * 256},     {"<C-2>", 3 * 256},      {"<A-Kp*>", 55 * 256},
      {"<C-Kp/>", 149 * 256},   {"<A-KpEnter>", 166 * 256}, {"<C-PrtSc>", 114 * 256},
      {"<A-9>", 128 * 256},     {"<A-Q>", 16 * 256},     {"<C-Z>", 26},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(parseKeyScript(r.script), std::vector<ScriptItem>{InputEvent::key(r.code)});
  }
  // A modifier the key has no code of its own for is an error, not ignored: "<S-Up>" is refused
  // although a terminal's Shift+Up decodes as plain Up.
  for (const char* bad : {"<S-Up>", "<S-a>", "<C-F13>", "<A-F13>", "<S-Esc>"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseKeyScript(bad), KeyScriptError);
  }
}

}  // namespace
}  // namespace textui
