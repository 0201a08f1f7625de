// Tag files: the file of a section, the first page, the random page and the
// bytes a chosen tag line is written in.
#include "pyxlet/tags/tag_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"

namespace pyxlet {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const TagEntry& e, std::ostream* os);
void PrintTo(const TagEntry& e, std::ostream* os) {
  *os << "{\"" << e.text << "\", " << e.position << ", " << e.length << "}";
}

namespace {

class TagFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    platform::test::writeFile(path, bytes);
    return path.string();
  }
  std::string read(const std::string& path) {
    return platform::test::readFile(path);
  }
  platform::test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

TEST(TagFileName, Resolution) {
  struct Row {
    std::string setting, full;
  };
  const std::vector<Row> rows = {
      {"", "/prog/PYXLET.TAG"},
      {"   ", "/prog/PYXLET.TAG"},
      {"MYTAGS", "/prog/MYTAGS.TAG"},
      {"MY.TGS", "/prog/MY.TGS"},
      {"/HOME/JOE/TAGS.TAG", "/HOME/JOE/TAGS.TAG"},
      {"\\TAGS\\FUNNY.TAG", "\\TAGS\\FUNNY.TAG"},
      {"SUB/FUNNY", "SUB/FUNNY.TAG"},
      {"/home/joe.d/tags", "/home/joe.d/tags"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("TAGFILE=" + row.setting);
    EXPECT_EQ(resolveTagFile(row.setting, "/prog/"), row.full);
  }
}

std::string numberedLines(int n, const std::string& end = "\r\n") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "tag " + std::to_string(i) + end;
  return s;
}

TEST_F(TagFileTest, FirstPageWithBytePositions) {
  auto page = readFirstPage(write("A.TAG", "a\r\n\r\nbb\r\nccc"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->entries, (std::vector<TagEntry>{{"a", 1, 1}, {"bb", 6, 2}, {"ccc", 10, 3}}));
  EXPECT_FALSE(page->more);
  EXPECT_FALSE(page->emptyFile);

  page = readFirstPage(write("LF.TAG", "a\n\nbb\n"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->entries, (std::vector<TagEntry>{{"a", 1, 1}, {"bb", 4, 2}}));

  // "% text" is an ordinary tag line; control bytes stay bytes.
  page = readFirstPage(write("P.TAG", "% not a remark\r\nesc \x1b[2J\r\n"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->entries, (std::vector<TagEntry>{{"% not a remark", 1, 14}, {"esc \x1b[2J", 17, 8}}));
}

TEST_F(TagFileTest, FirstPageAndMore) {
  // "tag 1\r\n" .. "tag 9\r\n" are 7 bytes each, "tag 10\r\n" 8.
  struct Row {
    const char* name;
    std::string text;
    size_t entries;
    bool more;
    uint64_t rest;
  };
  const std::vector<Row> rows = {
      {"ten lines, no line end after the last", numberedLines(9) + "tag 10", 10, false, 0},
      {"ten lines ending in a line end", numberedLines(10), 10, false, 0},
      {"ten lines and empty ones", numberedLines(10) + "\r\n\r\n", 10, true, 72},
      {"eleven lines", numberedLines(11), 10, true, 72},
      {"eleven with an empty one among the first", "\r\n" + numberedLines(11), 10, true, 74},
      {"five", numberedLines(5), 5, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto page = readFirstPage(write("T.TAG", row.text));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->entries.size(), row.entries);
    for (size_t i = 0; i < page->entries.size(); ++i) {
      EXPECT_EQ(page->entries[i].text, "tag " + std::to_string(i + 1));
      EXPECT_EQ(row.text.substr(page->entries[i].position - 1, page->entries[i].length), page->entries[i].text);
    }
    EXPECT_EQ(page->more, row.more);
    EXPECT_EQ(page->restPosition, row.rest);
  }
}

TEST_F(TagFileTest, EmptyFilesAndNoTagLine) {
  const std::vector<TagEntry> none = {{"BEEP - No Tagline Found...", 0, 26}};
  auto page = readFirstPage(write("E.TAG", ""));
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->emptyFile);
  EXPECT_EQ(page->entries, none);
  page = readFirstPage(write("B.TAG", "\r\n\r\n\n"));
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->emptyFile);
  EXPECT_EQ(page->entries, none);
  EXPECT_FALSE(readFirstPage((dir_ / "MISSING.TAG").string()));
}

TEST_F(TagFileTest, OverlongLinesArePassedOver) {
  const std::string file = write("L.TAG", std::string(70000, 'x') + "\r\nshort\r\n");
  auto page = readFirstPage(file);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->entries, (std::vector<TagEntry>{{"short", 70003, 5}}));
  EXPECT_FALSE(tagLineAtPosition(file, 35000));
  EXPECT_EQ(tagLineAtPosition(file, 70004)->text, "short");
}

TEST_F(TagFileTest, WhichLineARandomPositionTakes) {
  // Bytes: 1-2 "aa", 3-4 CR LF, 5-7 "bbb", 8-9 CR LF, 10-11 CR LF, 12-13 "cc".
  const std::string crlf = write("C.TAG", "aa\r\nbbb\r\n\r\ncc");
  // Bytes: 1-2 "aa", 3 LF, 4-6 "bbb", 7 LF, 8 LF, 9-10 "cc".
  const std::string lf = write("L.TAG", "aa\nbbb\n\ncc");
  struct Row {
    const std::string* file;
    uint64_t p;
    std::string text;
    uint32_t position;
  };
  const std::vector<Row> rows = {
      {&crlf, 1, "aa", 1},   {&crlf, 2, "aa", 1},   {&crlf, 3, "bbb", 5}, {&crlf, 4, "bbb", 5},
      {&crlf, 5, "bbb", 5},  {&crlf, 7, "bbb", 5},  {&crlf, 8, "", 10},   {&crlf, 9, "", 10},
      {&crlf, 10, "cc", 12}, {&crlf, 11, "cc", 12},
      // The last two bytes and the position just past the end: the first line.
      {&crlf, 12, "aa", 1},  {&crlf, 13, "aa", 1},  {&crlf, 14, "aa", 1},
      {&lf, 3, "bbb", 4},    {&lf, 6, "bbb", 4},    {&lf, 7, "", 8},      {&lf, 8, "cc", 9},
      {&lf, 9, "aa", 1},     {&lf, 10, "aa", 1},    {&lf, 11, "aa", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE((row.file == &crlf ? "CR LF, p=" : "LF, p=") + std::to_string(row.p));
    auto entry = tagLineAtPosition(*row.file, row.p);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text, row.text);
    EXPECT_EQ(entry->position, row.position);
    EXPECT_EQ(entry->length, row.text.size());
  }
}

TEST_F(TagFileTest, RandomPageWithAFixedSeed) {
  const std::string text = numberedLines(30) + "\r\n\r\n" + numberedLines(5);  // 30 different lines
  const std::string file = write("R.TAG", text);
  platform::Random a(42), b(42);
  auto first = randomPage(file, a, false);
  auto second = randomPage(file, b, false);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(first->size(), 10u);
  std::vector<std::string> seen;
  for (const TagEntry& e : *first) {
    EXPECT_FALSE(e.text.empty());
    EXPECT_EQ(text.substr(e.position - 1, e.length), e.text);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), e.text), 0) << e.text;
    seen.push_back(e.text);
  }
  platform::Random c(42);
  auto one = randomPage(file, c, true);
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ(one->front(), first->front());
}

TEST_F(TagFileTest, RandomPageRunsOutOfTries) {
  // Two different lines: the page never fills, the 101 tries end it.
  platform::Random random(7);
  auto page = randomPage(write("T.TAG", "one\r\ntwo\r\none\r\n"), random, false);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 2u);
  EXPECT_NE(page->at(0).text, page->at(1).text);
  platform::Random r2(7);
  auto blank = randomPage(write("B.TAG", "\r\n\r\n\r\n"), r2, false);
  ASSERT_TRUE(blank);
  EXPECT_TRUE(blank->empty());
}

TEST_F(TagFileTest, ALongLineIsPickedInProportionToItsLength) {
  // Ten lines of 8 characters and one of 90, every one ending in CR LF:
  // S = 10 * 10 + 92 = 192 bytes. Each short line owns 10 of the positions
  // (its characters and the line end before it; the first line gets the
  // positions at the end of the file instead), the long one 92.
  std::string text;
  for (int i = 0; i < 10; ++i) {
    text += "short " + std::to_string(i) + "_\r\n";
    if (i == 4) text += std::string(90, 'L') + "\r\n";
  }
  ASSERT_EQ(text.size(), 192u);
  const std::string file = write("W.TAG", text);
  std::map<std::string, int> picks;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) {
    // Seeded from the time of day as a run is, one hundredth apart.
    platform::FakeClock clock({2026, 12, 24, 4}, i);
    platform::Random random = platform::Random::seedFromTime(clock);
    auto page = randomPage(file, random, true);
    ASSERT_TRUE(page && page->size() == 1u);
    ++picks[page->front().text];
  }
  // Fixed seeds: the counts are always the same; the bounds are 6 standard
  // deviations wide around the expected shares.
  const double longShare = picks[std::string(90, 'L')] / double(draws);
  EXPECT_NEAR(longShare, 92.0 / 192, 0.021);
  for (int i = 0; i < 10; ++i) {
    const std::string line = "short " + std::to_string(i) + "_";
    SCOPED_TRACE(line);
    EXPECT_NEAR(picks[line] / double(draws), 10.0 / 192, 0.0095);
  }
  EXPECT_EQ(picks.size(), 11u);
}

TEST_F(TagFileTest, TheBytesAChosenTagLineIsWrittenIn) {
  MacroValues values;
  values.firstName = "Ann";
  platform::FakeClock clock({2026, 1, 5, 1}, 5000000);
  struct Row {
    const char* name;
    std::string tag;
    bool automatic;
    bool highAllowed;
    std::string bytes;
  };
  const std::vector<Row> rows = {
      {"automatic: one empty line after it", "Greetings @F!", true, false, ".!. Greetings Ann!\r\n\r\n"},
      {"chosen: no empty line", "Greetings @F!", false, false, ".!. Greetings Ann!\r\n"},
      {"two lines, each with its mark", "one/ntwo", false, false, ".!. one\r\n.!. two\r\n"},
      {"two lines, automatic", "one/ntwo", true, false, ".!. one\r\n.!. two\r\n\r\n"},
      {"(Y/N) stays one line", "Sure (Y/N)?", false, false, ".!. Sure (Y/N)?\r\n"},
      {"chosen: high characters transliterated", "Caf\x82", false, false, ".!. Cafe'\r\n"},
      {"chosen: high characters allowed", "Caf\x82", false, true, ".!. Caf\x82\r\n"},
      {"automatic: no transliteration", "Caf\x82", true, false, ".!. Caf\x82\r\n\r\n"},
      {"control bytes are written as bytes", "a\x1b[2J\x07z", false, true, ".!. a\x1b[2J\x07z\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DateRun dates;
    ExpandContext context{values, clock, dates};
    const std::string bytes = row.automatic ? automaticTagLineText(row.tag, context)
                                            : chosenTagLineText(row.tag, context, row.highAllowed, "");
    EXPECT_EQ(bytes, row.bytes);
  }
}

TEST_F(TagFileTest, AppendingToTheMessage) {
  const std::string message = write("QV.MSG", "Hello Ann,\r\n\r\n--- \r\n");
  EXPECT_EQ(appendToMessage(message, ".!. Tag\r\n\r\n"), 0);
  EXPECT_EQ(read(message), "Hello Ann,\r\n\r\n--- \r\n.!. Tag\r\n\r\n");
  const std::string created = (dir_ / "NEW.MSG").string();
  EXPECT_EQ(appendToMessage(created, "x"), 0);
  EXPECT_EQ(read(created), "x");
  EXPECT_NE(appendToMessage((dir_ / "NO" / "SUCH" / "DIR.MSG").string(), "x"), 0);
}

// A tag file beyond 4 GiB (a hole, then twelve lines): every reader that
// works by position gives the lines their exact 64-bit positions, and the
// check before a change finds the line there and not 4 GiB lower.
// The way back to the previous and the last page against a plain reading of
// its rule (the page starts two bytes after the eleventh CR LF counted down
// from the pair at the start, never below the rest start): files of a few
// bytes to three read windows, with CR LF pairs split across the windows'
// edges, lone CRs and LFs, and every kind of start.
TEST_F(TagFileTest, TheWayBackCountsElevenPairsAcrossReadWindows) {
  auto reference = [](const std::string& f, uint64_t from, uint64_t rest) {
    int found = 0;
    for (uint64_t x = from; x >= 1 && x + 2 >= rest; --x) {
      if (x + 1 > f.size() || f[x - 1] != '\r' || f[x] != '\n') continue;
      if (++found == 11) return PageBack{x + 2, false};
    }
    return PageBack{rest, true};
  };
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (const size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{40}, size_t{65535}, size_t{65536},
                            size_t{65537}, size_t{140000}}) {
    for (int round = 0; round < 6; ++round) {
      std::string f(size, 'x');
      // Sparse pairs (a few hundred bytes apart) far from the end, dense near
      // it, so that some ways back cross a window and some end in the first.
      for (size_t i = 0; i + 1 < size; i += 1 + next() % (round % 2 ? 9000 : 40)) {
        const unsigned kind = next() % 4;
        f[i] = kind == 3 ? '\n' : '\r';
        if (kind < 2) f[i + 1] = '\n';
      }
      if (size > 65536 + 2) f.replace(size - 65536 - 1, 2, "\r\n");  // a pair on a window edge
      const std::string name = write("BACK.TAG", f);
      const uint64_t span = size + 3;
      for (int k = 0; k < 8; ++k) {
        const uint64_t rest = 1 + next() % (k < 4 ? 3 : span);
        const uint64_t from = 2 + next() % span;
        auto back = previousPageStart(name, from, rest);
        ASSERT_TRUE(back);
        const PageBack want = from < 2 ? PageBack{rest, true} : reference(f, from - 1, rest);
        EXPECT_EQ(back->start, want.start) << size << " " << from << " " << rest;
        EXPECT_EQ(back->belowRest, want.belowRest) << size << " " << from << " " << rest;
        auto last = lastPageStart(name, rest);
        ASSERT_TRUE(last);
        const PageBack wantLast = size < 2 ? PageBack{rest, true} : reference(f, size - 1, rest);
        EXPECT_EQ(last->start, wantLast.start) << size << " " << rest;
        EXPECT_EQ(last->belowRest, wantLast.belowRest) << size << " " << rest;
      }
    }
  }
}

// The search, run again and again from where it stopped as Find does, against
// a plain reading of its rule: the next ten tag lines whose upper-case text
// holds the search text. Files with lines across the read blocks' edges,
// lines too long for a tag line, CR LF, LF and lone CR ends, hits that would
// run across a line end, and matches in any case.
TEST_F(TagFileTest, TheSearchFindsWhatAPlainReadingOfTheLinesFinds) {
  struct Found {
    std::vector<TagEntry> entries;
    uint64_t position;
  };
  auto reference = [](const std::string& f, const std::string& upperText, uint64_t from) {
    Found out{{}, 1};
    size_t start = from - 1;
    while (start < f.size()) {
      size_t end = f.find_first_of("\r\n", start);
      if (end == std::string::npos) end = f.size();
      const size_t next = end + (f.compare(end, 2, "\r\n") == 0 ? 2 : 1);
      std::string text = f.substr(start, end - start), upper = text;
      for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      if (!text.empty() && text.size() <= kMaxTagLineLength && upper.find(upperText) != std::string::npos)
        out.entries.push_back({text, start + 1, static_cast<uint16_t>(text.size())});
      start = next;
      if (out.entries.size() == 10) {  // the next search goes on after the tenth
        out.position = start + 1;
        return out;
      }
    }
    return out;  // the end was reached: the next search starts at the top
  };
  uint32_t seed = 11;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  const std::string words[] = {"tag", "TAG", "Tag line", "x", "", "ta", "g", "@F"};
  const std::string ends[] = {"\r\n", "\n", "\r", "\r\n"};
  for (int round = 0; round < 12; ++round) {
    std::string f;
    const size_t target = round < 4 ? 300 : round < 8 ? 140000 : 200000;
    while (f.size() < target) {
      const unsigned kind = next() % 100;
      if (kind == 0) f += std::string(65535 + next() % 3, 'q') + "tag";  // no tag line, or just one
      else if (kind < 8) f += std::string(next() % 3000, 'a');
      for (int w = static_cast<int>(next() % 4); w > 0; --w) f += words[next() % 8] + " ";
      if (!f.empty() && f.back() == ' ' && next() % 2) f.pop_back();
      f += ends[next() % 4];
    }
    if (round % 3 == 2) f.resize(f.size() - 1);  // no last line end, or a CR LF cut to a CR
    const std::string name = write("FIND.TAG", f);
    for (const std::string upperText : {"TAG", "TAG LINE", "G\r", "X", "@F"}) {
      uint64_t from = 1;
      for (int call = 0; call < 200; ++call) {
        auto found = findTagLines(name, upperText, from, {});
        ASSERT_TRUE(found);
        const Found want = reference(f, upperText, from);
        ASSERT_EQ(found->entries, want.entries) << round << " " << upperText << " from " << from;
        ASSERT_EQ(found->position, want.position) << round << " " << upperText << " from " << from;
        EXPECT_EQ(found->reachedEnd, want.entries.size() < 10);
        if (want.position == 1) break;
        from = want.position;
      }
    }
  }
}

TEST_F(TagFileTest, PositionsBeyondFourGiBAreExact) {
  const uint64_t tailStart = (uint64_t{1} << 32) + 3;  // 1-based: the first tail line
  std::string tail;
  for (int i = 1; i <= 12; ++i) tail += "Far line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
  const std::string name = (dir_ / "HUGE.TAG").string();
  {
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string bytes = "\r\n" + tail;  // the hole ends with a line end
    const bool made = ::ftruncate(fd, static_cast<off_t>(tailStart - 3)) == 0 &&
                      ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(tailStart - 3)) ==
                          static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!made) GTEST_SKIP() << "no sparse file of 4 GiB here";
  }
  auto at = [&](int line) { return tailStart + 13 * static_cast<uint64_t>(line - 1); };

  auto page = loadTagPage(name, at(1));
  ASSERT_TRUE(page);
  ASSERT_EQ(page->entries.size(), 10u);
  EXPECT_EQ(page->entries[0], (TagEntry{"Far line 01", at(1), 11}));
  EXPECT_EQ(page->entries[9], (TagEntry{"Far line 10", at(10), 11}));
  EXPECT_EQ(page->next, at(11));

  auto found = findTagLines(name, "FAR LINE 11", at(1), {});
  ASSERT_TRUE(found);
  ASSERT_EQ(found->entries.size(), 1u);
  EXPECT_EQ(found->entries[0].position, at(11));

  EXPECT_EQ(tagLineAtPosition(name, at(4) + 5), (TagEntry{"Far line 04", at(4), 11}));

  auto last = lastPageStart(name, at(1));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->start, at(3));
  auto previous = previousPageStart(name, at(12), at(1));
  ASSERT_TRUE(previous);
  EXPECT_EQ(previous->start, at(2));

  const TagEntry fifth{"Far line 05", at(5), 11};
  EXPECT_TRUE(tagLineIsAt(name, fifth));
  EXPECT_EQ(readTagLineAt(name, fifth), "Far line 05");
  TagEntry low = fifth;
  low.position -= uint64_t{1} << 32;
  EXPECT_FALSE(tagLineIsAt(name, low));
}

}  // namespace
}  // namespace pyxlet
