/*
 * Drives the manual compiler one stage at a time, with small manuals held in memory or in a
 * temporary folder. Source text is split into named topics by splitManual, or read as one topic
 * per file by readManual; layoutPages turns page marks into padding lines, and checkTopics judges
 * the finished topics. Faults come back as lists of messages, so the tests search these for words
 * that place and describe the fault, and take an empty list as acceptance.
 */
#include "pyxlet/help_compile.hpp"

#include <gtest/gtest.h>

#include "help_test_support.hpp"

namespace pyxlet::helpfmt {
namespace {

// Both strings must stand in the same message: the place from one fault and the wording of another
// do not add up to a match. An empty list gives false.
bool mentions(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
  for (const std::string& e : errors)
    if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
  return false;
}

std::vector<std::string> linkLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("<MAIN> " + std::to_string(i));
  return lines;
}

TEST(HelpCompilerChecks, RefusesWhatTheViewerCannotShow) {
  struct Row {
    std::string what;
    std::vector<Topic> topics;
    std::string mustName1, mustName2;  // both in one message
  };
  // One line over the limit: 266 lines, which is 14 pages of 19, still pass in the next test.
  std::vector<std::string> tooMany(267, "x");
  // The 19 fillers take up page one, so the 13 lines of two links each fall on page two and make
  // 26 there, one more than a page may hold.
  std::vector<std::string> twentySixOnPageTwo(19, "filler");
  for (int i = 0; i < 13; ++i) twentySixOnPageTwo.push_back("<MAIN> <MAIN>");
  const std::vector<Row> rows = {
      {"dangling link", {{"MAIN", {"See <Nowhere>."}}}, "MAIN", "<Nowhere>"},
      {"link cut to eight", {{"MAIN", {"<Installation>"}}, {"INSTALL", {}}}, "MAIN", "INSTALLA"},
      {"267 lines", {{"MAIN", tooMany}}, "MAIN", "267 lines"},
      {"26 links on page one", {{"MAIN", std::vector<std::string>(13, "<MAIN> <main>")}},
       "page 1", "26th"},
      {"26 links on page two", {{"MAIN", twentySixOnPageTwo}}, "page 2", "<MAIN>"},
      {"wide line", {{"MAIN", {std::string(70, 'x')}}}, "line 1", "70 characters"},
      {"twice", {{"MAIN", {}}, {"main", {}}}, "main", "twice"},
      {"no MAIN", {{"TAGS", {}}}, "MAIN", "missing"},
      {"no MENU2", {{"MAIN", {}}, {"MENU1", {}}}, "MENU2", "missing"},
      {"bad name", {{"TOO LONG NAME", {}}, {"MAIN", {}}}, "TOO LONG NAME", "1 to 8"},
      {"the signature's name", {{"&pyx_420", {}}, {"MAIN", {}}}, "&pyx_420", "not &PYX_420"},
  };
  // These cut-down manuals can break more than one rule at once, so a row asks only that the
  // message it names is among those returned.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(mentions(checkTopics(row.topics), row.mustName1, row.mustName2));
  }
}

TEST(HelpCompilerChecks, AcceptsAFullButLegalManual) {
  std::vector<std::string> lines(266, "text");
  const auto page = linkLines(19);  // 19 lines of one link each...
  std::copy(page.begin(), page.end(), lines.begin());
  // Index 19 is the first line of page two, so its four links are counted apart from the 19 on
  // page one. <MORE...> and <BACK...> need no topic of that name, and <main> finds MAIN whatever
  // its case.
  lines[19] = "<MORE...> <BACK...> <main> <Tags> " + std::string(20, ' ');
  EXPECT_EQ(checkTopics({{"MAIN", lines}, {"TAGS", {"<BACK...>"}}, {"MENU1", {}}, {"MENU2", {}}}),
            std::vector<std::string>{});
}

TEST(HelpCompilerSource, OneFileManualWithTopicHeaders) {
  std::vector<std::string> errors;
  // LF and CR LF both end a line here. The tab at the start of its line becomes eight blanks, and
  // the blanks after Tags do not become part of the name.
  const auto topics = splitManual(".TOPIC main\nHello\n\tTabbed\n.TOPIC Tags  \r\nTag lines\r\n", errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].name, "MAIN");
  EXPECT_EQ(topics[0].lines, (std::vector<std::string>{"Hello", "        Tabbed"}));
  EXPECT_EQ(topics[1].name, "TAGS");
  EXPECT_EQ(topics[1].lines, (std::vector<std::string>{"Tag lines"}));
}

TEST(HelpCompilerSource, PageBreaksPadToTheNextPage) {
  struct Row {
    std::vector<std::string> source;
    std::size_t lines;          // after layout
    std::size_t secondPageAt;   // index of the first line of page two, 0 when none checked
    bool error;
  };
  std::vector<std::string> nineteen(19, "x");
  std::vector<std::string> twenty(20, "x");
  nineteen.push_back(".PAGE");
  nineteen.push_back("two");
  twenty.push_back(".PAGE");
  // In the first row two lines and 17 of padding fill page one, which puts "two" at index 19 and
  // makes 20 lines. A second mark straight after the first adds nothing, as the text already
  // stands at the start of a page. Twenty lines before a mark are still padded, to 38, but also
  // reported.
  const std::vector<Row> rows = {
      {{"a", "b", ".PAGE", "two"}, 20, 19, false},
      {{"a", ".PAGE   ", "two"}, 20, 19, false},  // trailing blanks after the mark
      {nineteen, 20, 19, false},                // a full page needs no padding
      {{".PAGE", "one"}, 1, 0, false},          // nothing to pad at the start
      {{"a", ".PAGE", ".PAGE", "b"}, 20, 19, false},
      {twenty, 38, 0, true},                    // the page spilled over
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.source));
    std::vector<std::string> errors;
    const auto lines = layoutPages("MAIN", row.source, errors);
    EXPECT_EQ(lines.size(), row.lines);
    if (row.secondPageAt) {
      EXPECT_EQ(lines.at(row.secondPageAt), row.source.back());
    }
    EXPECT_EQ(mentions(errors, "topic MAIN, line 21", "holds 20 lines"), row.error);
  }
}

TEST(HelpCompilerSource, ControlBytesAndStrayTextAreErrors) {
  std::vector<std::string> errors;
  // The control byte is placed by its line within the topic: it stands on the fourth line of the
  // text but the second of MAIN.
  splitManual("stray\n.TOPIC MAIN\nok\nbad\x03here\n", errors);
  EXPECT_TRUE(mentions(errors, "line 1", "before the first"));
  EXPECT_TRUE(mentions(errors, "topic MAIN, line 2", "character 3"));
}

TEST(HelpCompilerSource, FolderOfTopicFiles) {
  testing::TempDir dir;
  testing::writeFile(dir.file("main.txt"), "Start <Tags>\n");
  testing::writeFile(dir.file("TAGS.TXT"), "Tags\r\n<BACK...>\r\n");
  testing::writeFile(dir.file("Menu1.txt"), "The prompt\n");
  testing::writeFile(dir.file("menu2.TXT"), "The manager\n");
  testing::writeFile(dir.file("notes.md"), "not a topic\n");
  std::vector<std::string> errors;
  // Topics come back in name order, not in the order the files were written, so TAGS is last.
  // Names are upper-cased and the extension matches in either case.
  const auto topics = readManual(dir.path(), errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(topics.size(), 4u);
  EXPECT_EQ(topics[0].name, "MAIN");
  EXPECT_EQ(topics[1].name, "MENU1");
  EXPECT_EQ(topics[3].lines, (std::vector<std::string>{"Tags", "<BACK...>"}));
  EXPECT_TRUE(checkTopics(topics).empty());
}

}  // namespace
}  // namespace pyxlet::helpfmt
