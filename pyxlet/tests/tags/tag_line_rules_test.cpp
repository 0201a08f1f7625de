// The length rules of a typed line: the parts between "/N" marks, the
// message, the column display, and the line editor with the rules applied.
#include "pyxlet/tags/tag_line_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "headless_session.hpp"
#include "textui/frame_search.hpp"
#include "textui/keys.hpp"

namespace pyxlet {
namespace {

namespace key = textui::key;
using textui::LineEditField;
using textui::LineEditRun;

// Keys with a moment between them, as a person types them.
void typeSlowly(testing::HeadlessSession& h, std::string_view script) {
  for (const textui::ScriptItem& item : textui::parseKeyScript(script)) {
    h.term.addScript("<wait:1>");
    if (const auto* e = std::get_if<textui::InputEvent>(&item)) h.term.push(*e);
  }
}

LineEditRun withRules(int rightMargin) {
  LineEditRun run;
  applyLineRules(run, rightMargin);
  return run;
}

std::string cells(const testing::HeadlessSession& h, int row, int col, int length) {
  std::string s;
  for (int c = col; c < col + length; ++c) s += static_cast<char>(h.ui.screen.at(row, c).ch);
  return s;
}

TEST(TagLineRules, MessageColumn) {
  struct Row {
    const char* text;
    int cursor;
    const char* shown;
  } rows[] = {
      {"Hello", 1, "4"},       {"Hello", 5, "8"},         {"ab/Ncd", 5, "N/L"},
      {"ab/ncd", 5, "N/L"},    {"ab/Ncd", 6, "5"},        {"ab/Ncd", 4, "7"},
      {"a/Nb/Nc", 7, "N/L"},   {"", 1, "4"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " @" + std::to_string(r.cursor));
    EXPECT_EQ(messageColumn(r.text, r.cursor), r.shown);
  }
}

TEST(TagLineRules, ColumnDisplayAtRowFive) {
  testing::HeadlessSession h;
  typeSlowly(h, "ab/N");
  LineEditRun run = withRules(75);
  std::string text;
  EXPECT_THROW(textui::lineEdit(h.ui, run, {3, 7, 69, 1024, 15, 1, 0, true}, text), textui::ScriptExhausted);
  EXPECT_EQ(cells(h, 5, 38, 5), "[N/L]");
  EXPECT_TRUE(textui::everShowed(h.term, "[4]  "));
  EXPECT_TRUE(textui::everShowed(h.term, "[6]  "));
}

TEST(TagLineRules, LineLengthCheck) {
  struct Row {
    size_t length;
    const char* insertAt40;
    bool accepted;
  } rows[] = {{90, "", false}, {90, "/N", true}, {90, "/n", true}, {75, "", true}, {76, "", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.length) + r.insertAt40);
    std::string line(r.length, 'x');
    line.insert(40, r.insertAt40);
    EXPECT_EQ(lineSegmentsFit(line), r.accepted);
  }
  EXPECT_EQ(lineTooLongMessage(75),
            "This line is longer than 79 characters.|Please insert /N to split this line.|"
            "Your right margin is at column 75");
  EXPECT_TRUE(lineTooLongMessage(-3).ends_with("is at column-3"));
}

TEST(TagLineRules, TooLongLineShowsTheMessageAndEditingGoesOn) {
  testing::HeadlessSession h;
  const std::string typed(90, 't');
  // The message waits for a key; then the edit goes on, and typing now edits
  // the line instead of replacing it: "/N" after the 40th character is taken.
  std::string keys = "<End><Enter> <Home>";
  for (int i = 0; i < 40; ++i) keys += "<Right>";
  typeSlowly(h, keys + "/N<Enter>");
  LineEditRun run = withRules(75);
  std::string text = typed;
  const int k = textui::lineEdit(h.ui, run, {3, 7, 69, 1024, 15, 1, 0, false}, text);
  EXPECT_EQ(k, key::Enter);
  EXPECT_TRUE(textui::everShowed(h.term, "This line is longer than 79 characters."));
  EXPECT_TRUE(textui::everShowed(h.term, "Your right margin is at column 75"));
  EXPECT_EQ(text, std::string(40, 't') + "/N" + std::string(50, 't'));
}

// After the complaint the edit starts over from its first key: a character
// replaces the refused text, Enter at once gives back the text as it came.
TEST(TagLineRules, AfterTheLengthComplaintTheFirstKeyRuleAppliesAgain) {
  struct Row {
    const char* name;
    std::string text;
    std::string keys;  // after the complaint and the key that ends it
    std::string expected;
  } rows[] = {
      {"a character replaces the refused text", std::string(90, 't'), "XY<Enter>", "XY"},
      {"Enter at once gives back the text as it came", "Hello", "<Enter>", "Hello"},
      {"an editing key first keeps the text", "Hello", "<Home><Del><Del><Del><Del><Del><Enter>",
       std::string(75, 'u')},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::HeadlessSession h;
    // "Hello" is replaced by 80 characters, which are too long.
    const std::string start = r.text == "Hello" ? std::string(80, 'u') : std::string();
    typeSlowly(h, (start.empty() ? std::string("<End>") : start) + "<Enter> " + r.keys);
    LineEditRun run = withRules(75);
    std::string text = r.text;
    EXPECT_EQ(textui::lineEdit(h.ui, run, {3, 7, 69, 1024, 15, 1, 0, false}, text), key::Enter);
    EXPECT_TRUE(textui::everShowed(h.term, "This line is longer than 79 characters."));
    EXPECT_EQ(text, r.expected);
  }
}

TEST(TagLineRules, ShortLinesSkipTheCheck) {
  testing::HeadlessSession h;
  typeSlowly(h, "<Enter>");
  LineEditRun run = withRules(100);  // 90 characters are within the margin less 4
  std::string text(90, 'x');
  EXPECT_EQ(textui::lineEdit(h.ui, run, {3, 7, 69, 1024, 15, 1, 0, false}, text), key::Enter);
  EXPECT_FALSE(textui::everShowed(h.term, "This line is longer"));
}

}  // namespace
}  // namespace pyxlet
