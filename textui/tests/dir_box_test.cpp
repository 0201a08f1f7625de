#include "platform/text.hpp"
#include "textui/dir_box.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"
#include "textui/frame_search.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::UiHarness;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The box of dir(): rows 2 to 24 from column 21.
constexpr int kPathRow = 4, kSelectedRow = 5, kListTop = 8, kListBottom = 19, kSearchRow = 22;
// The file list and the path and "Selected" lines start at the same column, 27; directories start
// 16 columns further right.
constexpr int kFileCol = 27, kDirCol = 43, kSearchCol = 37, kInnerCol = 27;
// These frame rows lie directly outside the list, which leaves rows 8 to 19, a page of 12 entries.
// Clicks on them turn pages.
constexpr int kListFrameTop = 7, kListFrameBottom = 20;

class DirBoxTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  }

  void files(const Names& names) {
    for (const std::string& n : names) {
      // A name may contain directories, as in "sub/inner.txt"; they are created first because
      // ofstream does not create them.
      fs::create_directories((root_ / n).parent_path());
      std::ofstream(root_ / n) << "x";
    }
  }
  void dirs(const Names& names) {
    for (const std::string& n : names) fs::create_directories(root_ / n);
  }
  // The root is made canonical because the temporary directory may be reached through a link, and
  // expected paths must match the resolved ones. Only the root has to exist: rel is appended
  // unchecked, so a test can name a missing path.
  std::string path(const std::string& rel = "") const {
    return rel.empty() ? fs::canonical(root_).string() : (fs::canonical(root_) / rel).string();
  }

  platform::test::TempDir temp_;
  fs::path root_ = temp_.path();
};

std::string repeat(std::string_view key, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += key;
  return out;
}

// Everything from the first dot on is kept, so "A.B.C" becomes "*.B.C". A name without a dot, or
// an empty one, selects all files.
TEST(DirPattern, OnlyTheExtensionCounts) {
  struct Row {
    const char *pattern, *wanted;
  } rows[] = {{"TAGS.TXT", "*.TXT"}, {"*.*", "*.*"}, {"TAGS", "*.*"}, {"", "*.*"},
              {"A.B.C", "*.B.C"},    {"*.tag", "*.tag"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pattern);
    EXPECT_EQ(dirPattern(r.pattern), r.wanted);
  }
}

TEST(QuickSearch, MovesTheBarOrFails) {
  const Names tags = {"TAGFILE.TAG", "TAGLINES.TXT"};
  const Names greek = {"ALPHA", "BETA", "GAMMA", "gammaray"};
  const Names longName = {"ABCDEFGHIJKLMNOP"};
  const Names mixed = {"Notes.txt", "TAGS.TXT", "alpha.txt", "tags2.txt"};
  struct Row {
    const Names* list;
    std::string typed;
    int bar;
    bool lastOk;
    std::string search;
  } rows[] = {
      {&tags, "T", 0, true, "T"},
      {&tags, "TAG", 0, true, "TAG"},
      {&tags, "TAGL", 1, true, "TAGL"},
      {&tags, "TAGX", 1, false, ""},     // nothing at or above: the last entry
      {&tags, "TAGLINES.T", 1, true, "TAGLINES.T"},  // "." as typed, without padding
      {&greek, "b", 1, true, "B"},       // typed characters are upper-cased
      {&greek, "BX", 1, false, ""},      // GAMMA is the first not below: one back
      {&greek, "AB", 0, false, ""},      // at entry 1 the bar stays
      {&greek, "GAMMAR", 3, true, "GAMMAR"},  // names compare without regard to case
      {&greek, "Z", 3, false, ""},
      {&longName, "ABCDEFGHIJK", 0, true, "ABCDEFGHIJK"},
      {&longName, "ABCDEFGHIJKL", 0, true, ""},  // twelve characters clear the text
      // Names in both cases stand in character code order; the bar goes to
      // the first that begins with the text, without regard to case.
      {&mixed, "a", 2, true, "A"},
      {&mixed, "TAGS2", 3, true, "TAGS2"},
      {&mixed, "t", 1, true, "T"},
      {&mixed, "x", 3, false, ""},  // none begins with it, none is above it: the last
      {&mixed, "B", 0, false, ""},  // the first not below it is entry 1: the bar stays
      {&mixed, "O", 0, false, ""},  // one back from TAGS.TXT, the first not below
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    std::string search;
    int bar = 0;
    bool ok = true;
    for (char c : r.typed) ok = qSrch(*r.list, search, bar, c);
    EXPECT_EQ(bar, r.bar);
    EXPECT_EQ(ok, r.lastOk);
    EXPECT_EQ(search, r.search);
  }
  std::string search;
  int bar = 0;
  EXPECT_FALSE(qSrch({}, search, bar, 'A'));
}

TEST_F(DirBoxTest, ListsFilesByExtensionAndDirectories) {
  files({"TAGS.TXT", "notes.txt", "b.TAG", "README", ".hidden.txt", "Zeta.txt"});
  dirs({"sub", "Alpha", ".git", "dir.txt", "Zed", "-old"});
  // Links count as what they point to; FIFOs and broken links are no files.
  fs::create_symlink(root_ / "README", root_ / "link.txt");
  fs::create_symlink(root_ / "sub", root_ / "linkdir");
  fs::create_symlink(root_ / "nowhere", root_ / "broken.txt");
  ASSERT_EQ(::mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
  struct Row {
    const char* pattern;
    Names files;
  } rows[] = {
      // Both lists in character code order: capitals before small letters.
      {"TAGS.TXT", {"TAGS.TXT", "Zeta.txt", "link.txt", "notes.txt"}},
      {"*.*", {"README", "TAGS.TXT", "Zeta.txt", "b.TAG", "link.txt", "notes.txt"}},
      {"ALL", {"README", "TAGS.TXT", "Zeta.txt", "b.TAG", "link.txt", "notes.txt"}},
      {"x.tag", {"b.TAG"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.pattern);
    const DirListing l = readDirectory(path(), r.pattern);
    EXPECT_EQ(l.error, 0);
    EXPECT_EQ(l.files, r.files);
    // ".." takes its place by its characters too ("-" comes before ".").
    EXPECT_EQ(l.dirs, (Names{"-old", "..", "Alpha", "Zed", "dir.txt", "linkdir", "sub"}));
  }
  const DirListing top = readDirectory("/", "*.*");
  EXPECT_EQ(std::count(top.dirs.begin(), top.dirs.end(), ".."), 0);
  const DirListing gone = readDirectory(path("missing"), "*.*");
  EXPECT_EQ(gone.error, ENOENT);
  EXPECT_EQ(gone.dirs, Names{".."});
}

TEST_F(DirBoxTest, QuickSearchOnTheScreen) {
  files({"TAGFILE.TAG", "TAGLINES.TXT"});
  UiHarness h("TAG");
  std::string pattern = "*.*";
  EXPECT_THROW(dir(h.ui, pattern, path()), ScriptExhausted);
  // The box as it waited for the next key (it is gone from the screen now).
  EXPECT_EQ(h.term.textAt(kSelectedRow, kInnerCol, 12), "TAGFILE.TAG ");
  EXPECT_EQ(h.term.textAt(kSearchRow, kSearchCol, 12), platform::fitted("TAG", 12));
  EXPECT_EQ(h.term.attrAt(kSearchRow, kSearchCol), testing::attr(0, 7));
  EXPECT_EQ(h.term.bells(), 0);

  UiHarness x("TAGX<Esc>");
  pattern = "*.*";
  dir(x.ui, pattern, path());
  EXPECT_EQ(pattern, "");
  EXPECT_EQ(x.term.bells(), 1);
  EXPECT_EQ(x.term.textAt(kSearchRow, kSearchCol, 12), std::string(12, ' '));
  EXPECT_EQ(x.term.textAt(kSelectedRow, kInnerCol, 12), "TAGLINES.TXT");
}

// Entering a directory makes the file list active again. In the second row Tab and End reach
// "sub", the first Enter opens it, and the second Enter already chooses inner.txt. Right switches
// lists just as Tab does.
TEST_F(DirBoxTest, ChoosingFilesAndWalkingDirectories) {
  files({"top.txt", "sub/inner.txt", "sub/deeper/last.txt"});
  struct Row {
    const char* keys;
    std::string result;
  } rows[] = {
      {"<Enter>", path("top.txt")},
      {"<Tab><End><Enter><Enter>", path("sub/inner.txt")},
      {"<Right><End><Enter><Tab><End><Enter><Enter>", path("sub/deeper/last.txt")},
      {"<Tab><End><Enter><Tab><Home><Enter><Enter>", path("top.txt")},  // ".." and back
      {"<Esc>", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    UiHarness h(r.keys);
    std::string pattern = "*.TXT";
    dir(h.ui, pattern, path());
    EXPECT_EQ(pattern, r.result);
  }
}

TEST_F(DirBoxTest, LayoutColoursAndRestoredScreen) {
  files({"one.txt", "two.txt"});
  dirs({"alpha"});
  UiHarness h("<Down><Esc>");
  setBlink(h.ui, false);
  fillRect(h.ui, {1, 1, 25, 80}, '.', {7, 1});
  const SavedScreen before = saveScreen(h.ui);
  std::string pattern = "*.*";
  dir(h.ui, pattern, path());
  const Frame& f = h.term.lastFrame();
  EXPECT_EQ(f.textAt(2, 21, 2), "█▀");
  EXPECT_EQ(f.textAt(kPathRow, kInnerCol, 30), platform::fitted(path(), 30).substr(0, 30));
  EXPECT_EQ(f.textAt(kListFrameTop, 22, 35).find("Files ───────── Directories") != std::string::npos, true);
  EXPECT_EQ(f.textAt(kListTop, kFileCol, 12), "one.txt     ");
  EXPECT_EQ(f.textAt(kListTop + 1, kFileCol, 12), "two.txt     ");
  EXPECT_EQ(f.textAt(kListTop, kDirCol, 12), "..          ");
  EXPECT_EQ(f.textAt(kListTop + 1, kDirCol, 12), "alpha       ");
  const ColourScheme s = colourScheme();
  EXPECT_EQ(f.attrAt(kListTop + 1, 26),
            attributeOf({s.barText, s.barBack}));  // the bar: columns 26 to 40
  EXPECT_EQ(f.attrAt(kListTop + 1, 40), attributeOf({s.barText, s.barBack}));
  EXPECT_EQ(f.attrAt(kListTop, kFileCol), attributeOf({s.panelText, s.panelBack}));
  EXPECT_EQ(f.attrAt(kListTop, kDirCol), attributeOf({s.dimmedText, s.panelBack}));
  EXPECT_EQ(f.textAt(kSelectedRow, kInnerCol, 8), "two.txt ");
  EXPECT_EQ(saveScreen(h.ui), before);
}

// A wait that ends in an exception (the terminal gone, an ending signal)
// still takes the box off the screen on the way out.
TEST_F(DirBoxTest, AnExceptionInTheBoxRestoresTheScreen) {
  files({"one.txt"});
  UiHarness h("<Down>");  // then the script runs out while the box waits
  fillRect(h.ui, {1, 1, 25, 80}, '.', {7, 1});
  const SavedScreen before = saveScreen(h.ui);
  std::string pattern = "*.*";
  EXPECT_THROW(dir(h.ui, pattern, path()), ScriptExhausted);
  EXPECT_EQ(saveScreen(h.ui), before);
}

// With 30 names and 12 rows, the last page starts at F118. A page key moves bar and top by 12 and
// holds each within its limits: from F112, PgDn puts the bar on F124 but the top only on F118. A
// beep comes only when the bar is at the end already and cannot move at all.
TEST_F(DirBoxTest, ScrollingAndPaging) {
  Names many;
  // Starting at 100 gives all numbers three digits, so name order equals number order and the
  // number can be cut out at a fixed place.
  for (int i = 0; i < 30; ++i) many.push_back("F" + std::to_string(100 + i) + ".TXT");
  files(many);
  struct Row {
    std::string keys;
    std::string topShown, selected;
    int beeps;
  } rows[] = {
      {repeat("<Down>", 11), "F100.TXT", "F111.TXT", 0},
      {repeat("<Down>", 12), "F101.TXT", "F112.TXT", 0},  // scrolls at the last visible row
      {"<PgDn>", "F112.TXT", "F112.TXT", 0},
      {"<PgDn><PgDn>", "F118.TXT", "F124.TXT", 0},
      {"<PgDn><PgDn><PgDn>", "F118.TXT", "F129.TXT", 0},  // the last page: the last entry
      {"<End><PgDn>", "F118.TXT", "F129.TXT", 1},
      {"<End><Down>", "F118.TXT", "F129.TXT", 1},
      {"<Up>", "F100.TXT", "F100.TXT", 1},
      {"<PgUp>", "F100.TXT", "F100.TXT", 1},
      {"<End><PgUp>", "F106.TXT", "F117.TXT", 0},
      {"<End><PgUp><PgUp>", "F100.TXT", "F105.TXT", 0},
      {"<End><PgUp><PgUp><PgUp>", "F100.TXT", "F100.TXT", 0},
      {"<End><Home>", "F100.TXT", "F100.TXT", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    UiHarness h(r.keys + "<Esc>");
    std::string pattern = "*.TXT";
    dir(h.ui, pattern, path());
    EXPECT_EQ(h.term.textAt(kListTop, kFileCol, 8), r.topShown);
    // The last visible row shows the entry 11 after the top one, which proves that the page is
    // filled to the bottom.
    const int bottomShown = std::stoi(r.topShown.substr(1, 3)) + (kListBottom - kListTop);
    EXPECT_EQ(h.term.textAt(kListBottom, kFileCol, 8), "F" + std::to_string(bottomShown) + ".TXT");
    EXPECT_EQ(h.term.textAt(kSelectedRow, kInnerCol, 8), r.selected);
    EXPECT_EQ(h.term.bells(), r.beeps);
  }
}

TEST_F(DirBoxTest, Mouse) {
  Names many;
  for (int i = 0; i < 30; ++i) many.push_back("F" + std::to_string(100 + i) + ".TXT");
  files(many);
  struct Row {
    std::string clicks;
    std::string selected, result;
    int beeps;
  } rows[] = {
      {"<click:10,30>", "F102.TXT", "", 0},
      {"<click:10,30><click:10,30>", "", "F102.TXT", 0},                    // on the bar: Enter
      {"<click:20,30>", "F112.TXT", "", 0},                                  // bottom frame row: PgDn
      {"<click:20,30><click:7,30>", "F100.TXT", "", 0},                      // top frame row: PgUp
      {"<rclick:10,30>", "..", "", 0},                                       // the right button switches lists
      {"<click:3,30>", "F100.TXT", "", 0},                                   // outside the lists
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.clicks);
    UiHarness h(r.clicks + (r.result.empty() ? "<Esc>" : ""));
    std::string pattern = "*.TXT";
    dir(h.ui, pattern, path());
    EXPECT_EQ(pattern, r.result.empty() ? "" : path(r.result));
    if (!r.selected.empty()) {
      EXPECT_EQ(h.term.textAt(kSelectedRow, kInnerCol, 8), platform::fitted(r.selected, 8));
    }
    EXPECT_EQ(h.term.bells(), r.beeps);
  }

  files({"short/A.TXT"});
  UiHarness past("<Tab><click:12,45><Esc>");  // a row past the last directory
  std::string pattern = "*.TXT";
  dir(past.ui, pattern, path());
  EXPECT_EQ(past.term.bells(), 1);
}

// The headless terminal, noting the pointer's shape whenever the program
// asks it for input: the shape the box gives while it waits.
class PointerWatch final : public Backend {
 public:
  explicit PointerWatch(HeadlessBackend& inner) : inner_(inner) {}
  void watch(const Ui& ui) { ui_ = &ui; }
  int lastShape() const { return lastShape_; }

  int rows() const override { return inner_.rows(); }
  bool colourDisplay() const override { return inner_.colourDisplay(); }
  bool mouseAvailable() const override { return inner_.mouseAvailable(); }
  void present(const Screen& screen) override { inner_.present(screen); }
  std::optional<InputEvent> poll(int timeoutMs) override {
    if (ui_) lastShape_ = ui_->mouse.pointerChar;
    return inner_.poll(timeoutMs);
  }
  void bell() override { inner_.bell(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  platform::Clock& clock() override { return inner_.clock(); }

 private:
  HeadlessBackend& inner_;
  const Ui* ui_ = nullptr;
  int lastShape_ = -1;
};

TEST_F(DirBoxTest, PointerShapeByRow) {
  files({"a.txt"});
  struct Row {
    int row, shape;
  } rows[] = {{kListFrameTop, 30}, {kListFrameBottom, 31}, {kListTop, 16}, {3, 16}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    UiHarness h("<move:" + std::to_string(r.row) + ",30>");
    PointerWatch watch(h.term);
    Ui ui(watch);
    watch.watch(ui);
    ui.mouse.pointerChar = 0;
    std::string pattern = "*.*";
    EXPECT_THROW(dir(ui, pattern, path()), ScriptExhausted);
    EXPECT_EQ(watch.lastShape(), r.shape);
    EXPECT_EQ(ui.mouse.pointerChar, 0);  // the caller's pointer once the box is gone
  }
}

// A refused file starts the box again in its first directory; the screen
// under the box is painted whenever the box is drawn whole.
TEST_F(DirBoxTest, ARefusedFileStartsAgainInTheFirstDirectory) {
  files({"a.txt", "sub/b.txt"});
  UiHarness h("<Tab><End><Enter><Enter><Enter>");
  std::vector<std::string> refused;
  int under = 0;
  DirBoxOptions options;
  options.drawUnder = [&under](Ui&) { ++under; };
  options.refuses = [&refused](Ui&, const std::string& file) {
    refused.push_back(file);
    return refused.size() == 1;
  };
  std::string pattern = "*.TXT";
  dir(h.ui, pattern, path(), options);
  EXPECT_EQ(pattern, path("a.txt"));
  EXPECT_EQ(refused, (Names{path("sub/b.txt"), path("a.txt")}));
  EXPECT_EQ(under, 3);  // on entry, in sub/, and back in the first directory
}

// A resize draws the box again at once, fitted to the new rows by the rule
// of its start (its bottom on the last row but one), the lists keeping their
// bars; with blind support it is the same box.
TEST_F(DirBoxTest, AResizeDrawsTheBoxAgainOnTheNewRows) {
  Names many;
  for (int i = 0; i < 20; ++i) many.push_back("F" + std::to_string(100 + i) + ".TXT");
  files(many);
  dirs({"alpha"});
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "sighted");
    // Rows 5 to 40 of 43, from column 10: after the resize rows 5 to 29.
    UiHarness h("<End><resize:30>", HeadlessConfig{43, true, true});
    h.ui.blindSupport = blind;
    EXPECT_THROW(showDir(h.ui, "*.TXT", 5, 10, 40, path()), ScriptExhausted);
    const Frame& f = h.term.lastFrame();
    ASSERT_EQ(f.rows(), 30);
    EXPECT_EQ(f.textAt(5, 10, 2), "█▀");
    EXPECT_EQ(f.textAt(29, 10, 1), "▀");
    EXPECT_NE(f.textAt(26, 12, 35).find("Quick search"), std::string::npos);  // rows 26 to 28
    EXPECT_EQ(f.textAt(25, 12, 2), "╘═");  // the lists' frame ends on row 25
    // The files' window is rows 11 to 24 now; the bar stays on the last file,
    // so the window shows files 7 to 20.
    EXPECT_EQ(f.textAt(11, 16, 8), "F106.TXT");
    EXPECT_EQ(f.textAt(24, 16, 8), "F119.TXT");
    const ColourScheme s = colourScheme();
    EXPECT_EQ(f.attrAt(24, 15), attributeOf({s.barText, s.barBack}));
    EXPECT_EQ(f.attrAt(24, 29), attributeOf({s.barText, s.barBack}));
    EXPECT_EQ(f.textAt(11, 32, 8), "..      ");
    EXPECT_EQ(f.textAt(8, 16, 8), "F119.TXT");  // the "Selected" line
  }
}

// The mark takes one character and the kept ending is subtracted from the width. For
// "a-very-long-file-name.txt" at 12, ".txt" takes 4 and the mark 1, which leaves 7 for "a-very-".
// An extension longer than half the width is not kept whole; a few last characters take its place.
TEST(ShortenedName, KeepsStartAndEndAroundTheMark) {
  struct Row {
    const char* name;
    size_t width;
    const char* shown;
  } rows[] = {
      {"twelve.chars", 12, "twelve.chars"},              // fits: whole
      {"a-very-long-file-name.txt", 12, "a-very-~.txt"},  // the extension stays
      {"thirteen.char", 12, "thirte~.char"},             // an extension of half the room
      {"report.2024-final", 12, "report.~inal"},         // a longer one does not: the last characters
      {"a-long-directory-name", 12, "a-long-~name"},      // no extension
      {"archive.tar.gz", 12, "archive.~.gz"},             // the last extension
      {".abcdefghijklmn", 12, ".abcdef~klmn"},            // a leading dot is no extension
      {"a-very-long-file-name-for-the-selected-line.text", 30, "a-very-long-file-name-fo~.text"},
      {"abcd", 3, "a~d"},
      {"abc", 2, "ab"},                                   // no room for a mark
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string shown = shortenedName(r.name, r.width);
    EXPECT_EQ(shown, r.shown);
    // A result wider than its field would overwrite whatever is drawn beside it.
    EXPECT_LE(shown.size(), r.width);
  }
}

TEST_F(DirBoxTest, LongAndForeignNamesShowWhereTheyAreCut) {
  files({"a-very-long-file-name.txt", "caf\xC3\xA9.txt", "\xE2\x82\xACuro.txt"});
  dirs({"a-long-directory-name"});
  UiHarness h("<Esc>");
  std::string pattern = "*.*";
  dir(h.ui, pattern, path());
  const Frame& f = h.term.lastFrame();
  EXPECT_EQ(f.textAt(kListTop, kFileCol, 14), "a-very-~.txt  ");
  EXPECT_EQ(f.textAt(kListTop + 1, kFileCol, 12), "café.txt    ");
  EXPECT_EQ(f.textAt(kListTop + 2, kFileCol, 12), "?uro.txt    ");
  EXPECT_EQ(f.textAt(kListTop + 1, kDirCol, 13), "a-long-~name ");
  EXPECT_EQ(f.textAt(kSelectedRow, kInnerCol, 30), platform::fitted("a-very-long-file-name.txt", 30));

  // The "Selected" line has room for 30 characters; a longer name is cut there too.
  files({"deeper/a-very-long-file-name-for-the-selected-line.text", "deeper/x.txt"});
  UiHarness deeper("<Esc>");
  pattern = "*.*";
  dir(deeper.ui, pattern, path("deeper"));
  const Frame& g = deeper.term.lastFrame();
  EXPECT_EQ(g.textAt(kListTop, kFileCol, 12), "a-very~.text");
  EXPECT_EQ(g.textAt(kSelectedRow, kInnerCol, 31), "a-very-long-file-name-fo~.text║");  // the frame stays
}

// A start directory that is gone, and a directory that refuses to be read
// (refused through the box's directory calls, as root reads every
// directory): the notice, and the box stays where it was.
TEST_F(DirBoxTest, UnreadableDirectoriesTellAndStay) {
  files({"a.txt"});
  dirs({"locked"});
  DirBoxOptions refusing;
  refusing.directoryOps.open = [real = refusing.directoryOps.open](const char* p) -> DIR* {
    std::string name = p;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (name.size() < 7 || name.compare(name.size() - 7, 7, "/locked") != 0) return real(p);
    errno = EACCES;
    return nullptr;
  };
  struct Row {
    std::string start, keys;
  } rows[] = {
      {path("missing/deeper"), "<Enter><Esc>"},  // the start itself: notice, then ".."
      {path(), "<Tab><End><Enter><Enter><Esc>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.start);
    UiHarness h(r.keys);
    std::string pattern = "*.*";
    dir(h.ui, pattern, r.start, refusing);
    EXPECT_EQ(pattern, "");
    EXPECT_TRUE(everShowed(h.term, "This directory cannot be read:"));
  }
}

// Each row gives the requested edges and then the edges expected on the 25-row screen. A box that
// is merely too far right or too low is adjusted silently; one that is too small is enlarged to
// rows 2 to 24 with a beep and keeps its left edge.
TEST_F(DirBoxTest, GeometryFallbacksAndWorkingDirectory) {
  files({"a.txt"});
  const fs::path cwd = fs::current_path();
  struct Row {
    int top, left, bottom;
    int boxTop, boxLeft, boxBottom, beeps;
  } rows[] = {
      {2, 21, 24, 2, 21, 24, 0},
      {2, 43, 24, 2, 1, 24, 0},   // too far right: column 1
      {5, 10, 40, 5, 10, 24, 0},  // below the screen: the last row but one
      {5, 10, 12, 2, 10, 24, 1},  // too small: rows 2 to the last but one
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom));
    UiHarness h("<Esc>");
    // Esc makes showDir return an empty string; the box's position is then read from its corner
    // characters.
    EXPECT_EQ(showDir(h.ui, "*.*", r.top, r.left, r.bottom, path()), "");
    const Frame& f = h.term.lastFrame();
    EXPECT_EQ(f.textAt(r.boxTop, r.boxLeft, 1), "█");
    EXPECT_EQ(f.textAt(r.boxBottom, r.boxLeft, 1), "▀");
    EXPECT_EQ(h.term.bells(), r.beeps);
  }
  // The box may read other directories, but the working directory of the process has to stay the
  // same.
  EXPECT_EQ(fs::current_path(), cwd);
}

}  // namespace
}  // namespace textui
