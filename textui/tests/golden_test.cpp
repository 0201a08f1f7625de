// The golden screen files: their format, what a mismatch reports, and the
// update mode that CI refuses.
#include "textui/golden.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/temp_dir.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::UiHarness;

std::string blanks(size_t n) { return std::string(n, ' '); }

// A 25-row screen cleared in light grey on black, "Hi" at row 2, column 3
// in yellow on blue, blinking off, the cursor hidden.
struct SmallScreen {
  // Blink goes off and the colour is set before the clear, so the cleared cells come out as 07,
  // the attribute the hand-written file gives its plain cells. Nothing reaches a frame until
  // present, which therefore comes last.
  SmallScreen() {
    setBlink(h.ui, false);
    setColour(h.ui, {7, 0});
    clearScreen(h.ui);
    printAt(h.ui, 2, 3, "Hi", {14, 1});
    showCursor(h.ui, false);
    present(h.ui);
  }
  // Gives the frame most recently presented, so a test that draws more must call present on h.ui
  // before it asks for the frame again.
  const Frame& frame() const { return h.term.lastFrame(); }
  UiHarness h;
};

// The golden file of SmallScreen, written out by hand: "." for the plain
// cells, "Y" for the two yellow ones.
std::string smallScreenFile() {
  std::string f = "# hand-written\nblink off\ncursor hidden\ntext\n";
  for (int row = 1; row <= 25; ++row) {
    // Row numbers are padded to two characters, " 2|" but "25|", so the opening bars line up.
    const std::string prefix = (row < 10 ? " " : "") + std::to_string(row) + "|";
    // Each row must hold exactly 80 cells between its bars: here 2 blanks, 2 letters and 76
    // blanks.
    f += prefix + (row == 2 ? "  Hi" + blanks(76) : blanks(80)) + "|\n";
  }
  f += "attributes\n";
  for (int row = 1; row <= 25; ++row) {
    const std::string prefix = (row < 10 ? " " : "") + std::to_string(row) + "|";
    // "YY" is wrapped in std::string because C++ cannot add two string literals with +.
    f += prefix + (row == 2 ? ".." + std::string("YY") + std::string(76, '.') : std::string(80, '.')) +
         "|\n";
  }
  // An attribute byte is the background times 16 plus the foreground: {14, 1} gives 1 * 16 + 14 =
  // 30, or 1E.
  f += "legend\n. = 07 light grey on black\nY = 1E yellow on blue\n";
  return f;
}

// A file that fails to parse marks the test as failed with the parser's message, then yields an
// empty Expected, so the caller carries on without dereferencing a missing result.
golden::Expected parsed(const std::string& file) {
  std::string error;
  auto e = golden::parse(file, error);
  EXPECT_TRUE(e) << error;
  return e ? *e : golden::Expected{};
}

// The low four bits name the foreground. With blink off the high four name the background, so 8F
// is white on colour 8, dark grey. With blink on, bit 7 means blinking and only three bits are
// left for the background, so the same 8F is white on black. 4E has bit 7 clear and so is not
// called blinking even in blink mode.
TEST(Golden, AttributesAreNamedByTheirColours) {
  struct Row {
    uint8_t attr;
    bool blink;
    const char* expected;
  } rows[] = {
      {0x70, false, "70 black on light grey"},
      {0x17, false, "17 light grey on blue"},
      {0x8F, false, "8F white on dark grey"},   // bit 7: bright background
      {0x8F, true, "8F white on black, blinking"},
      {0xB0, false, "B0 black on light cyan"},
      {0x4E, true, "4E yellow on red"},
      {0xFD, false, "FD light magenta on white"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(golden::describeAttribute(r.attr, r.blink), r.expected) << "attribute " << int(r.attr);
}

// An empty report means a match. The legend characters are the file's own choice: "." and "Y"
// serve here as well as the letters that render picks.
TEST(Golden, AHandWrittenFileMatchesTheScreenItDescribes) {
  SmallScreen s;
  EXPECT_EQ(golden::compare(parsed(smallScreenFile()), s.frame()), "");
}

TEST(Golden, ARenderedFileReadsBackAsTheSameScreen) {
  SmallScreen s;
  // Seven cells from column 74 end exactly at column 80, leaving 73 blanks before them. Colour
  // {15, 9} is 9 * 16 + 15, or 9F, which reads as a bright background only because blink is off.
  printAt(s.h.ui, 25, 74, "\xC9\xCD\xBB \xB0\xB1\xB2", {15, 9});  // glyphs and a bright background
  setCursor(s.h.ui, 12, 30);
  showCursor(s.h.ui, true, 0, 7);
  present(s.h.ui);
  const std::string file = golden::render(s.frame(), "note");
  EXPECT_NE(file.find("\n 2|  Hi" + blanks(76) + "|\n"), std::string::npos);
  // The leading newline ties the match to the start of a row, and the letters tell this attribute
  // row from text row 2.
  EXPECT_NE(file.find("\n 2|aabb" + std::string(76, 'a') + "|\n"), std::string::npos);
  EXPECT_NE(file.find("\n25|" + blanks(73) + "╔═╗ ░▒▓|\n"), std::string::npos);
  // Letters are handed out in order of first appearance: the plain cells of row 1 take a, "Hi" on
  // row 2 takes b, and the glyphs on row 25 take c.
  EXPECT_NE(file.find("\nlegend\na = 07 light grey on black\nb = 1E yellow on blue\nc = 9F white on light blue\n"),
            std::string::npos);
  EXPECT_NE(file.find("\ncursor row 12 column 30 lines 0-7\n"), std::string::npos);
  EXPECT_EQ(golden::compare(parsed(file), s.frame()), "");
}

TEST(Golden, AMismatchNamesTheFirstDifferingRowsAndCells) {
  SmallScreen s;
  const golden::Expected expected = parsed(smallScreenFile());
  printAt(s.h.ui, 2, 4, "o", {15, 1});  // "Ho", the "o" white instead of yellow
  setBlink(s.h.ui, true);
  setCursor(s.h.ui, 5, 6);
  showCursor(s.h.ui, true);
  present(s.h.ui);
  const std::string report = golden::compare(expected, s.frame());
  // The caret sits under the first differing cell: the "  expected |" label is 12 characters wide
  // and columns 1 to 3 add three more, hence 15 blanks.
  EXPECT_NE(report.find("text row 2 differs from column 4:\n"
                        "  expected |  Hi" + blanks(76) + "|\n"
                        "  actual   |  Ho" + blanks(76) + "|\n" +
                        blanks(15) + "^\n"),
            std::string::npos)
      << report;
  // Switching blink on does not rename these colours, since 1E and 1F both have bit 7 clear; the
  // mode change is reported on a line of its own.
  EXPECT_NE(report.find("attribute at row 2, column 4: expected 1E yellow on blue, actual 1F white on blue\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("cursor: expected hidden, actual row 5 column 6 lines 6-7\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("blink: expected off, actual on\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("row 3"), std::string::npos) << "only differing rows are named: " << report;
}

TEST(Golden, ManyDifferencesAreCountedNotListed) {
  SmallScreen s;
  const golden::Expected expected = parsed(smallScreenFile());
  // Every cell in rows 10 to 19 changes in both text and attribute. The report spells out three
  // text rows (10, 11, 12) and counts the other 7, then spells out eight cells (row 10, columns 1
  // to 8) and counts the other 800 - 8 = 792.
  fillRect(s.h.ui, {10, 1, 19, 80}, 'x', {4, 0});  // ten rows, 800 cells
  present(s.h.ui);
  const std::string report = golden::compare(expected, s.frame());
  EXPECT_NE(report.find("text row 12 differs"), std::string::npos) << report;
  EXPECT_EQ(report.find("text row 13 differs"), std::string::npos) << report;
  EXPECT_NE(report.find("... 7 more text rows differ\n"), std::string::npos) << report;
  EXPECT_NE(report.find("attribute at row 10, column 8:"), std::string::npos) << report;
  EXPECT_EQ(report.find("attribute at row 10, column 9:"), std::string::npos) << report;
  EXPECT_NE(report.find("... 792 more cells differ in attribute\n"), std::string::npos) << report;
}

TEST(Golden, MalformedFilesAreRefusedWithTheLine) {
  const std::string good = smallScreenFile();
  // Changes only the first occurrence in a fresh copy, so " 7|" hits the text row and not the
  // attribute row below it. The sought text must be present, because std::string::replace throws
  // when given npos.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string f = good;
    const size_t at = f.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return f.replace(at, from.size(), to);
  };
  struct Row {
    const char* name;
    std::string file;
    const char* error;
  } rows[] = {
      {"colour names contradict the byte", replaced("Y = 1E yellow on blue", "Y = 1E white on blue"),
       "legend says \"1E white on blue\" but 1E is \"1E yellow on blue\""},
      {"a cell names no legend entry", replaced("\nY = 1E yellow on blue", ""), "column 3: \"Y\" is not in the legend"},
      {"a short row", replaced(" 7|" + blanks(80), " 7|" + blanks(79)), "line 11: row 7 has 79 cells, not 80"},
      {"rows out of order", replaced(" 7|", " 8|"), "line 11: row 8 where row 7 was due"},
      {"no code page 437 glyph", replaced("  Hi", "  H€"), "column 4 is no code page 437 glyph"},
      {"a missing attribute row", replaced("25|" + std::string(80, '.') + "|\n", ""), "25 text rows but 24 attribute rows"},
      {"no blink line", replaced("blink off\n", ""), "the \"blink\" and \"cursor\" lines are required"},
      {"a key named twice", good + ". = 70 black on light grey\n", "\".\" is named twice"},
      {"no legend", good.substr(0, good.find("legend")), "the file ends before its legend"},
  };
  for (const Row& r : rows) {
    std::string error;
    EXPECT_FALSE(golden::parse(r.file, error)) << r.name;
    EXPECT_NE(error.find(r.error), std::string::npos) << r.name << ": " << error;
  }
}

class GoldenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the golden folder is made here; the tests do not create the one for actual frames
    // themselves.
    place = {temp.file("golden"), temp.file("actual")};
    std::filesystem::create_directories(place.goldenDir);
  }
  // The file name must stay in step with the name "small" that the tests pass to golden::check.
  void writeGolden(const std::string& text) { platform::test::writeFile(place.goldenDir + "/small.txt", text); }
  std::string read(const std::string& path) { return platform::test::readFile(path); }
  bool exists(const std::string& path) { return std::filesystem::exists(path); }

  platform::test::TempDir temp;
  golden::Place place;
  SmallScreen s;
};

TEST_F(GoldenFiles, AMatchingFilePassesAndLeavesNoActualFrame) {
  writeGolden(smallScreenFile());
  EXPECT_EQ(golden::check(s.frame(), "small", place, {}), "");
  EXPECT_FALSE(exists(place.actualDir + "/small.txt"));
}

TEST_F(GoldenFiles, AMismatchFailsAndLeavesTheFrameForReview) {
  writeGolden(smallScreenFile());
  printAt(s.h.ui, 1, 1, "!", {7, 0});
  present(s.h.ui);
  const std::string failure = golden::check(s.frame(), "small", place, {});
  EXPECT_NE(failure.find("text row 1 differs from column 1"), std::string::npos) << failure;
  const std::string actual = read(place.actualDir + "/small.txt");
  EXPECT_NE(actual.find("\n 1|!" + blanks(79) + "|\n"), std::string::npos);
  EXPECT_NE(failure.find(place.actualDir + "/small.txt"), std::string::npos) << failure;
}

TEST_F(GoldenFiles, AMissingFileFails) {
  // The empty options leave update mode off, so a missing file is reported by its path and is not
  // created from the current frame.
  const std::string failure = golden::check(s.frame(), "small", place, {});
  EXPECT_NE(failure.find("no golden screen " + place.goldenDir + "/small.txt"), std::string::npos) << failure;
  EXPECT_FALSE(exists(place.goldenDir + "/small.txt"));
}

TEST_F(GoldenFiles, UpdateModeRewritesTheFileOutsideCi) {
  // "stale" is no valid golden file, so the rewrite must not depend on parsing the old contents.
  writeGolden("stale");
  EXPECT_EQ(golden::check(s.frame(), "small", place, {true, false}), "");
  const std::string written = read(place.goldenDir + "/small.txt");
  EXPECT_NE(written.find("PYX_UPDATE_GOLDEN"), std::string::npos);
  // Checking again with update mode off shows that the written file parses and matches the frame.
  EXPECT_EQ(golden::check(s.frame(), "small", place, {}), "");
}

TEST_F(GoldenFiles, UpdateModeKeepsTheFilesOwnComment) {
  writeGolden("# The small screen: \"Hi\" at row 2, column 3.\n# Yellow on blue.\n" + smallScreenFile());
  printAt(s.h.ui, 2, 3, "Ho", {14, 1});
  present(s.h.ui);
  for (int pass = 1; pass <= 2; ++pass) {  // a second rewrite adds nothing
    SCOPED_TRACE(pass);
    EXPECT_EQ(golden::check(s.frame(), "small", place, {true, false}), "");
    const std::string written = read(place.goldenDir + "/small.txt");
    // Everything before the first "blink" is the comment block, so the kept comments must not
    // contain that word. The second pass starts from a file that already has the generated lines,
    // and must keep one copy of each around the author's three.
    EXPECT_EQ(written.substr(0, written.find("blink")),
              "# Rewritten by PYX_UPDATE_GOLDEN from the program's frame: check every row, colour and "
              "the cursor against the rules.\n"
              "# The small screen: \"Hi\" at row 2, column 3.\n"
              "# Yellow on blue.\n"
              "# hand-written\n"
              "# The text rows (code page 437 shown as UTF-8) between bars, then one character\n"
              "# per cell for its attribute, each character named in the legend at the end.\n");
    EXPECT_NE(written.find("\n 2|  Ho"), std::string::npos);
  }
}

TEST_F(GoldenFiles, UpdateModeIsRefusedUnderCi) {
  writeGolden("stale");
  const std::string failure = golden::check(s.frame(), "small", place, {true, true});
  EXPECT_NE(failure.find("refused under CI"), std::string::npos) << failure;
  // The old contents must survive: the refusal has to come before anything is written.
  EXPECT_EQ(read(place.goldenDir + "/small.txt"), "stale");
}

TEST_F(GoldenFiles, NamesThatLeaveTheFolderAreRefused) {
  // The cases are a path to the parent folder, an empty name, a name with a separator and one that
  // starts with a dot.
  for (const char* name : {"../small", "", "a/b", ".hidden"})
    EXPECT_NE(golden::check(s.frame(), name, place, {}), "") << name;
}

}  // namespace
}  // namespace textui
