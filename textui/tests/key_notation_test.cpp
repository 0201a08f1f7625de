#include "textui/key_notation.hpp"

#include <gtest/gtest.h>

#include <set>

#include "textui/keys.hpp"

namespace textui {
namespace {

InputEvent keyEv(int code) {
  InputEvent e;
  e.code = code;
  return e;
}

InputEvent mouseEv(int buttons, int row, int col, bool press) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.buttons = buttons;
  e.row = row;
  e.col = col;
  e.press = press;
  return e;
}

TEST(KeyNotation, ParsesKeysMouseAndPauses) {
  struct Row {
    const char* script;
    std::vector<ScriptItem> items;
  } rows[] = {
      {"ab", {keyEv('a'), keyEv('b')}},
      {"<F1><F10><F12>", {keyEv(15104), keyEv(68 * 256), keyEv(134 * 256)}},
      {"<A-1><A-x><A-X>", {keyEv(30720), keyEv(45 * 256), keyEv(45 * 256)}},
      {"<S-Tab><Tab><Esc><Enter><BS>", {keyEv(15 * 256), keyEv(9), keyEv(27), keyEv(13), keyEv(8)}},
      {"<Up><Down><Left><Right>", {keyEv(18432), keyEv(20480), keyEv(19200), keyEv(19712)}},
      {"<Home><End><PgUp><PgDn><Ins><Del>",
       {keyEv(18176), keyEv(20224), keyEv(18688), keyEv(20736), keyEv(82 * 256), keyEv(83 * 256)}},
      {"<C-Left><C-Right><C-Home><C-End><C-PgUp><C-PgDn>",
       {keyEv(115 * 256), keyEv(116 * 256), keyEv(119 * 256), keyEv(117 * 256), keyEv(132 * 256),
        keyEv(118 * 256)}},
      {"<lt>>", {keyEv('<'), keyEv('>')}},
      {"<C-a>", {keyEv(1)}},
      {"é╔", {keyEv(0x82), keyEv(0xC9)}},
      {"<click:3,2>", {mouseEv(1, 3, 2, true), mouseEv(0, 3, 2, false)}},
      {"<rclick:25,80>", {mouseEv(2, 25, 80, true), mouseEv(0, 25, 80, false)}},
      {"<press:4,5><move:6,7><release:8,9>",
       {mouseEv(1, 4, 5, true), mouseEv(0, 6, 7, false), mouseEv(0, 8, 9, false)}},
      {"<wait:250>x", {ScriptWait{250}, keyEv('x')}},
      {"<resize:50>", {ScriptResize{50}}},
      {"", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    EXPECT_EQ(parseKeyScript(r.script), r.items);
  }
}

TEST(KeyNotation, RejectsWhatItCannotRead) {
  for (const char* bad : {"<F13>", "<f1>", "<", "ab<Esc", "<click:3>", "<click:a,b>", "<click:0,5>",
                          "<wait:-1>", "<wait:>", "<wait:99999999999>", "<drag:1,1>", "\xFF", "\xC3",
                          "€", "<>"}) {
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
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<InputEvent>(items[0]).code, k.waitCode);
    // The written notation reads back as the same key.
    const auto again = parseKeyScript(keyNotation(k.waitCode));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(std::get<InputEvent>(again[0]).code, k.waitCode);
  }
}

TEST(KeyNotation, WritesKeys) {
  struct Row {
    int code;
    const char* text;
  } rows[] = {{'a', "a"}, {'<', "<lt>"}, {13, "<Enter>"}, {8, "<BS>"}, {15104, "<F1>"},
              {key::wait(key::Alt1), "<A-1>"}, {0x82, "é"}, {0, ""}, {257, ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(keyNotation(r.code), r.text);
  }
}

}  // namespace
}  // namespace textui
