// The keyboard table itself: each BIOS code in one place, and the names built from it.
#include "textui/keyboard.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace textui::key {
namespace {

// Two rows or two modifiers giving one extended code is a slip in the table;
// only a modifier that the BIOS does not tell repeats the plain code.
TEST(KeyboardTable, EveryExtendedCodeHasOnePlace) {
  std::map<int, std::string> place;
  for (const KeyRow& row : keyRows()) {
    const struct {
      int code;
      const char* mod;
    } codes[] = {{row.plain, ""}, {row.shift, "S-"}, {row.ctrl, "C-"}, {row.alt, "A-"}};
    for (const auto& [code, mod] : codes) {
      if (code < 256 || (code == row.plain && *mod != '\0')) continue;
      const std::string here = mod + std::string(row.name);
      SCOPED_TRACE(here);
      EXPECT_EQ(code % 256, 0);
      const auto [it, inserted] = place.emplace(code, here);
      EXPECT_TRUE(inserted) << "also " << it->second;
    }
  }
  // Every scan code of the enhanced keyboard that a program can read is there.
  for (int scan : {1, 3, 14, 15, 16, 25, 26, 27, 28, 30, 38, 39, 40, 41, 43, 44, 50, 51, 52,
                   53, 55, 59, 68, 71, 72, 73, 74, 75, 77, 78, 79, 80, 81, 82, 83, 84, 93, 94,
                   103, 104, 113, 114, 115, 116, 117, 118, 119, 120, 129, 130, 131, 132, 133,
                   134, 135, 136, 137, 138, 139, 140, 141, 142, 144, 145, 146, 147, 148, 149,
                   150, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163, 164, 165, 166}) {
    EXPECT_TRUE(place.count(scan * 256)) << "scan code " << scan;
  }
}

TEST(KeyboardTable, TypedBytesBelongToOneKey) {
  std::set<char> seen;
  for (const KeyRow& row : keyRows())
    for (char c : row.typed) EXPECT_TRUE(seen.insert(c).second) << row.name;
}

TEST(KeyboardTable, ModifiersGiveAltBeforeCtrlBeforeShift) {
  const KeyRow* f1 = nullptr;
  for (const KeyRow& row : keyRows())
    if (row.name == "F1") f1 = &row;
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(codeWith(*f1, 0), wait(F1));
  EXPECT_EQ(codeWith(*f1, kShift), wait(ShiftF1));
  EXPECT_EQ(codeWith(*f1, kCtrl | kShift), wait(CtrlF1));
  EXPECT_EQ(codeWith(*f1, kAlt | kCtrl | kShift), wait(AltF1));
}

TEST(KeyboardTable, NamesForPeople) {
  struct Row {
    int code;
    const char* name;
  } rows[] = {{59 * 256, "F1"},        {84 * 256, "Shift+F1"}, {141 * 256, "Ctrl+Up"},
              {16 * 256, "Alt+Q"},     {120 * 256, "Alt+1"},   {15 * 256, "Shift+Tab"},
              {13, "Enter"},           {1, "Ctrl+A"},          {166 * 256, "Alt+KpEnter"},
              {'a', ""},               {0, ""},                {76 * 256, ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(keyName(r.code), r.name);
  }
}

}  // namespace
}  // namespace textui::key
