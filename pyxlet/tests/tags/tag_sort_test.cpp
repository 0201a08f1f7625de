#include "pyxlet/tags/tag_sort.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "platform/runtime_error.hpp"
#include "platform/temp_sweep.hpp"
#include "pyxlet/run/signals.hpp"
#include "textui/boxes.hpp"
#include "textui/golden.hpp"

namespace pyxlet {
namespace {

using platform::test::FaultyOps;
using platform::test::killingAt;
using platform::test::readFile;
using platform::test::ScratchDir;
using platform::test::writeFile;
using testing::HeadlessSession;

// A memory allowance that gives runs of n lines.
size_t memoryFor(long n) { return 10240 + static_cast<size_t>(n) * 64; }

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::vector<std::string> topTen() {
  return {"T10", "t9", "Top 8", "", "~6", "5", "Z4", "a3", "@F 2", "zz1"};
}

// What the sorted file must hold: the first ten lines as they were, then the
// other distinct non-empty lines once, in byte order.
std::string expectedSort(const std::vector<std::string>& top, const std::vector<std::string>& rest) {
  std::set<std::string> distinct(rest.begin(), rest.end());
  distinct.erase("");
  std::vector<std::string> all = top;
  all.insert(all.end(), distinct.begin(), distinct.end());
  return crlf(all);
}

// count lines "tag NNN" (digits wide), each i-th one numbered i * 7 mod
// distinct: distinct different lines, the rest repeats.
std::vector<std::string> numberedLines(int count, int distinct, int digits) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "tag %0*d", digits, i * 7 % distinct);
    lines.push_back(line);
  }
  return lines;
}

// The entries of a folder that are work or run files of the sort.
std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.starts_with("PYXTEMP.") || upper == "PYXTOP.TMP" || upper.starts_with(".")) found.push_back(name);
  }
  return found;
}

// File operations that note the names of the files written to.
struct WrittenNames {
  std::shared_ptr<std::set<std::string>> names = std::make_shared<std::set<std::string>>();
  platform::FileOps ops() const {
    platform::FileOps ops = platform::FileOps::system();
    auto n = names;
    ops.write = [n](int fd, const void* d, size_t size) -> long {
      char link[64];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
      std::error_code ec;
      n->insert(std::filesystem::read_symlink(link, ec).filename());
      return ::write(fd, d, size);
    };
    return ops;
  }
};

struct SortCase {
  const char* name;
  std::string input;
  std::optional<std::string> expected;  // nothing: the file stays as it was
};

TEST(TagSort, EdgeCases) {
  const std::vector<std::string> top = topTen();
  const std::string long58(58, 'x');
  const SortCase cases[] = {
      {"nine lines are left alone", "1\n2\n3\n4\n5\n6\n7\n8\n9", std::nullopt},
      {"an empty file is left alone", "", std::nullopt},
      {"ten lines are rewritten unchanged", crlf(top), crlf(top)},
      {"duplicates after the Top 10 are kept once", crlf(top) + "b\r\na\r\nb\r\nc\r\na\r\n",
       expectedSort(top, {"a", "b", "c"})},
      {"a line equal to a Top 10 line is kept", crlf(top) + "t9\r\nT10\r\n", expectedSort(top, {"T10", "t9"})},
      {"byte order: Zebra before apple, high bytes last", crlf(top) + "apple\r\n\x82t\xE9\r\nZebra\r\n",
       expectedSort(top, {"Zebra", "apple", "\x82t\xE9"})},
      {"empty lines after the Top 10 are dropped", crlf(top) + "\r\nb\r\n\r\n\r\na\r\n", expectedSort(top, {"a", "b"})},
      {"LF, lone CR and a last line without an end", crlf(top) + "c\nb\ra\r\nd", expectedSort(top, {"a", "b", "c", "d"})},
      {"mixed line ends, in the Top 10 too", "1\r2\n3\r\n4\r5\n6\n7\n8\n9\n10\r\rb\r\na",
       crlf({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "a", "b"})},
      {"NUL bytes are ordinary bytes", crlf(top) + std::string("a\0b\r\na\r\na\0a\r\n", 13),
       expectedSort(top, {"a", std::string("a\0a", 3), std::string("a\0b", 3)})},
      {"lines sharing their first 58 characters",
       crlf(top) + crlf({long58 + "zz", long58 + "b", long58, long58 + "zz", long58 + "a", long58 + "b"}),
       expectedSort(top, {long58, long58 + "a", long58 + "b", long58 + "zz"})},
  };
  for (const SortCase& c : cases) {
    ScratchDir dir;
    writeFile(dir.file("PYXLET.TAG"), c.input);
    HeadlessSession s;
    TagSortResult r = sortTagFile(s.ui, "pyxlet.tag", dir.path() + "/");
    EXPECT_EQ(readFile(dir.file("PYXLET.TAG")), c.expected.value_or(c.input)) << c.name;
    EXPECT_EQ(r.outcome, c.expected ? TagSortResult::Outcome::Sorted : TagSortResult::Outcome::TooFewLines)
        << c.name;
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{}) << c.name;
    if (!c.expected) {
      EXPECT_EQ(s.term.rowText(8), std::string(80, ' ')) << c.name << ": nothing is shown";
    }
  }
}

// Ties beyond the first 58 characters across many runs, long runs of equal
// lines, and lines much longer than the line buffer of a small run.
TEST(TagSort, SharedPrefixesAcrossRuns) {
  const std::string stem(70, 'q');
  std::vector<std::string> rest;
  std::mt19937 rng(58);
  for (int i = 0; i < 3000; ++i) rest.push_back(stem + std::to_string(rng() % 700));
  rest.push_back(std::string(3 << 20, 'w'));  // 3 MB, more than the line buffer
  rest.push_back(std::string(3 << 20, 'v'));
  for (int i = 0; i < 500; ++i) rest.push_back(stem);
  const std::vector<std::string> top = topTen();
  ScratchDir dir;
  writeFile(dir.file("TAGS.TAG"), crlf(top) + crlf(rest));
  HeadlessSession s;
  TagSortOptions o;
  o.memoryBytes = memoryFor(256);
  TagSortResult r = sortTagFile(s.ui, dir.file("TAGS.TAG"), dir.path() + "/", o);
  EXPECT_TRUE(readFile(dir.file("TAGS.TAG")) == expectedSort(top, rest));
  EXPECT_GE(r.runs, 14);  // 3502 lines in runs of 256, and the long lines end runs early
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
}

// 350 lines after the Top 10 in runs of 100: four run files, merged into the
// work file, which replaces the tag file; the progress panel at the end.
TEST(TagSort, FourRunsAndTheirPanel) {
  const std::vector<std::string> rest = numberedLines(350, 300, 3);  // 50 repeats
  const std::vector<std::string> top = topTen();
  ScratchDir dir;
  writeFile(dir.file("PYXLET.TAG"), crlf(top) + crlf(rest));
  HeadlessSession s;
  textui::showCursor(s.ui, false);
  textui::fillRect(s.ui, {5, 18, 18, 63}, ' ', {0, 7});  // the manager's panel
  WrittenNames written;
  TagSortOptions o;
  o.memoryBytes = memoryFor(100);
  o.ops = written.ops();
  TagSortResult r = sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/", o);

  EXPECT_TRUE(readFile(dir.file("PYXLET.TAG")) == expectedSort(top, rest));
  EXPECT_EQ(r.runSize, 100);
  EXPECT_EQ(r.runs, 4);
  EXPECT_EQ(r.linesRead, 350u);
  EXPECT_EQ(r.duplicates, 50u);
  EXPECT_EQ(*written.names,
            (std::set<std::string>{"PYXTEMP.001", "PYXTEMP.002", "PYXTEMP.003", "PYXTEMP.004", "PYXTOP.TMP"}));
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  expectGolden(s.term.lastFrame(), "tag_sort_four_runs");
}

// A resize during the pause after "Done!" shows the panel at once on the
// new rows; the pause keeps its two seconds.
TEST(TagSort, AResizeShowsThePanelAgainDuringItsPause) {
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "sighted");
    ScratchDir dir;
    writeFile(dir.file("PYXLET.TAG"), crlf(topTen()) + crlf(numberedLines(50, 300, 3)));
    HeadlessSession s("<wait:500><resize:30>", blind);
    textui::showCursor(s.ui, false);
    textui::fillRect(s.ui, {5, 18, 18, 63}, ' ', {0, 7});  // the manager's panel
    const int64_t before = s.clock.monotonicMs();
    sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/");
    EXPECT_EQ(s.clock.monotonicMs() - before, 2000);
    EXPECT_TRUE(s.term.scriptDone());
    const textui::Frame& f = s.term.lastFrame();
    ASSERT_EQ(f.rows(), 30);
    EXPECT_EQ(f.textAt(16, 25, 5), "Done!");
    EXPECT_EQ(f.attrAt(16, 25), 0x70);
  }
}

// Six-digit counts and an allowance whose run size would need eight digits,
// in the panel the manager frames: every text and number stays inside the
// double line, so the frame is whole when the sort is done.
TEST(TagSort, ThePanelKeepsItsFrame) {
  const std::vector<std::string> rest = numberedLines(250000, 150000, 6);
  const std::vector<std::string> top = topTen();
  ScratchDir dir;
  writeFile(dir.file("PYXLET.TAG"), crlf(top) + crlf(rest));
  HeadlessSession s;
  textui::showCursor(s.ui, false);
  textui::frame(s.ui, {5, 18, 18, 63}, 7, "", "");  // as the manager draws it
  TagSortOptions o;
  o.memoryBytes = size_t{1} << 30;
  TagSortResult r = sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/", o);
  EXPECT_TRUE(readFile(dir.file("PYXLET.TAG")) == expectedSort(top, rest));
  EXPECT_EQ(r.runSize, 99999);  // the largest whose figure fits
  EXPECT_EQ(tagSortRunSize(memoryFor(99999)), 99999);
  EXPECT_EQ(tagSortRunSize(memoryFor(100000)), 99999);
  EXPECT_EQ(r.runs, 3);
  EXPECT_EQ(r.duplicates, 100000u);
  expectGolden(s.term.lastFrame(), "tag_sort_framed_panel");
}

// More runs than run files may be open: the first ones are merged into one
// (through PYXTEMP.999) and the numbers never need a fourth digit.
TEST(TagSort, ManyRuns) {
  std::vector<std::string> rest;
  std::mt19937 rng(999);
  for (int i = 0; i < 11 * 1000 + 5; ++i) rest.push_back("line " + std::to_string(rng() % 9000));
  const std::vector<std::string> top = topTen();
  ScratchDir dir;
  writeFile(dir.file("PYXLET.TAG"), crlf(top) + crlf(rest));
  HeadlessSession s;
  WrittenNames written;
  TagSortOptions o;
  o.memoryBytes = memoryFor(11);
  o.ops = written.ops();
  TagSortResult r = sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/", o);
  EXPECT_TRUE(readFile(dir.file("PYXLET.TAG")) == expectedSort(top, rest));
  EXPECT_EQ(r.runs, 1001);
  EXPECT_EQ(r.duplicates, rest.size() - std::set<std::string>(rest.begin(), rest.end()).size());
  EXPECT_TRUE(written.names->count("PYXTEMP.999"));
  for (const std::string& n : *written.names)
    EXPECT_TRUE(n == "PYXTOP.TMP" || (n.size() == 11 && n.starts_with("PYXTEMP."))) << n;
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
}

// A few megabytes of random lines in small runs against the system's sort.
TEST(TagSort, AgreesWithSystemSort) {
  if (std::system("command -v sort >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sort(1) on this system";
  ScratchDir dir;
  std::mt19937 rng(20261223);
  std::string file, rest;
  int lines = 0;
  while (file.size() < (4u << 20)) {
    std::string line;
    const int len = static_cast<int>(rng() % 90);
    const int kind = static_cast<int>(rng() % 10);
    if (kind == 0) line = "Common start of many tag lines, longer than fifty-eight bytes: ";
    for (int i = 0; i < len; ++i) {
      char c = static_cast<char>(kind < 3 ? 'a' + rng() % 4 : 1 + rng() % 255);
      if (c == '\r' || c == '\n') c = 'x';
      line += c;
    }
    if (kind == 1 && lines > 20) line = "a repeated line";
    file += line + "\r\n";
    if (lines++ >= 10) rest += line + "\n";
  }
  writeFile(dir.file("BIG.TAG"), file);
  writeFile(dir.file("rest.txt"), rest);
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && LC_ALL=C sort -u rest.txt > sorted.txt").c_str()), 0);
  std::string want = readFile(dir.file("sorted.txt"));
  if (want.starts_with("\n")) want.erase(0, 1);  // sort keeps one empty line, the tag sort none
  std::string wantCrLf;
  wantCrLf.reserve(want.size() * 2);
  for (char c : want) {
    if (c == '\n') wantCrLf += '\r';
    wantCrLf += c;
  }
  want.swap(wantCrLf);
  std::filesystem::remove(dir.file("rest.txt"));
  std::filesystem::remove(dir.file("sorted.txt"));
  const std::string head = file.substr(0, [&] {
    size_t p = 0;
    for (int i = 0; i < 10; ++i) p = file.find("\r\n", p) + 2;
    return p;
  }());

  HeadlessSession s;
  TagSortOptions o;
  o.memoryBytes = memoryFor(5000);
  TagSortResult r = sortTagFile(s.ui, "big.tag", dir.path() + "/", o);
  EXPECT_GE(r.runs, 10);
  const std::string got = readFile(dir.file("BIG.TAG"));
  EXPECT_TRUE(got.starts_with(head));
  EXPECT_TRUE(got.substr(head.size()) == want) << "the sorted lines differ from sort -u";
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
}

// A failure at any write, close, fsync or rename: the tag file is the old
// one, byte for byte, and no work or run file is left; the error is a full disk.
TEST(TagSort, FaultsLeaveTheTagFileAlone) {
  struct Shape {
    const char* name;
    int lines;
    long runSize;
  } shapes[] = {{"one run", 30, 100}, {"three runs", 60, 20}, {"many runs", 40, 11}};
  for (const Shape& shape : shapes) {
    std::vector<std::string> rest;
    for (int i = 0; i < shape.lines; ++i) rest.push_back("line " + std::to_string(i * 13 % 37));
    const std::string original = crlf(topTen()) + crlf(rest);
    FaultyOps counting;
    {
      ScratchDir dir;
      writeFile(dir.file("PYXLET.TAG"), original);
      HeadlessSession s;
      sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/", {memoryFor(shape.runSize), counting.ops(), nullptr});
    }
    ASSERT_GT(counting.calls(), 3) << shape.name;
    for (int n = 1; n <= counting.calls(); ++n) {
      ScratchDir dir;
      writeFile(dir.file("PYXLET.TAG"), original);
      HeadlessSession s;
      FaultyOps faulty(n, ENOSPC);
      try {
        sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/", {memoryFor(shape.runSize), faulty.ops(), nullptr});
        ADD_FAILURE() << shape.name << ": call " << n << " failed and the sort went on";
      } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number, 61) << shape.name << ": call " << n;
      }
      EXPECT_TRUE(readFile(dir.file("PYXLET.TAG")) == original) << shape.name << ": call " << n;
      EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{}) << shape.name << ": call " << n;
    }
  }
}

// The tag file in another folder: the work file goes beside it, the run files
// into the program directory; a hang-up during the sort leaves neither.
TEST(TagSort, EndingSignalCleansUp) {
  ScratchDir prog;
  std::filesystem::create_directory(prog.file("tags"));
  std::vector<std::string> rest;
  for (int i = 0; i < 300000; ++i) rest.push_back("a tag line " + std::to_string(i % 1000));
  const std::string original = crlf(topTen()) + crlf(rest);
  writeFile(prog.file("tags/MINE.TAG"), original);
  HeadlessSession s;
  Trace trace;
  std::string traced;
  TagSortOptions o;
  o.memoryBytes = memoryFor(70000);
  o.trace = &trace;
  o.ops = platform::FileOps::system();
  o.ops.write = [&](int fd, const void* d, size_t n) -> long {
    traced = trace.text();
    noteEndingSignal();  // a hang-up while the runs are written
    return ::write(fd, d, n);
  };
  EXPECT_THROW(sortTagFile(s.ui, prog.file("TAGS/mine.tag"), prog.path() + "/", o), EndingSignal);
  forgetEndingSignal();
  EXPECT_NE(traced.find("/Sort"), std::string::npos) << traced;
  EXPECT_EQ(trace.text(), "");
  EXPECT_TRUE(readFile(prog.file("tags/MINE.TAG")) == original);
  EXPECT_EQ(leftovers(prog.path()), std::vector<std::string>{});
  EXPECT_EQ(leftovers(prog.file("tags")), std::vector<std::string>{});
}

// Runs the sort in a child process with these operations; the child's status.
int sortInChild(const std::string& tagFile, const std::string& programDir, const TagSortOptions& o) {
  return fault_testing::inChild([&] {
    HeadlessSession s;
    sortTagFile(s.ui, tagFile, programDir, o);
  });
}

// A sort killed at each of its file calls (a child process, SIGKILL): the tag
// file is the old one, and what the killed sort left is removed by the next
// sort or by the start-up sweep's share for the sort, which take its lock.
TEST(TagSort, AKilledSortLeavesNothingForGood) {
  struct Shape {
    const char* name;
    const char* tagDir;  // under the program directory
    int lines;
    long runSize;
  } shapes[] = {{"tag file in the program directory, three runs", "", 60, 20},
                {"tag file elsewhere, runs merged through PYXTEMP.999", "tags/", 40, 11}};
  for (const Shape& shape : shapes) {
    std::vector<std::string> rest;
    for (int i = 0; i < shape.lines; ++i) rest.push_back("line " + std::to_string(i * 13 % 37));
    const std::string original = crlf(topTen()) + crlf(rest);
    const std::string sorted = expectedSort(topTen(), rest);
    auto prepare = [&](ScratchDir& dir) {
      std::filesystem::create_directories(dir.file(shape.tagDir));
      writeFile(dir.file(std::string(shape.tagDir) + "PYXLET.TAG"), original);
    };
    FaultyOps counting;
    {
      ScratchDir dir;
      prepare(dir);
      HeadlessSession s;
      sortTagFile(s.ui, dir.file(std::string(shape.tagDir) + "PYXLET.TAG"), dir.path() + "/",
                  {memoryFor(shape.runSize), counting.ops(), nullptr});
    }
    ASSERT_GT(counting.calls(), 5) << shape.name;
    for (int n = 1; n <= counting.calls(); ++n) {
      for (const bool sweep : {false, true}) {
        const std::string what = std::string(shape.name) + ": killed at call " + std::to_string(n) +
                                 (sweep ? ", then the sweep" : ", then a sort");
        ScratchDir dir;
        prepare(dir);
        const std::string prog = dir.path() + "/", tagDir = dir.file(shape.tagDir);
        const std::string tag = tagDir + "PYXLET.TAG";
        const int status = sortInChild(tag, prog, {memoryFor(shape.runSize), killingAt(n), nullptr});
        ASSERT_TRUE(fault_testing::killed(status)) << what;
        EXPECT_TRUE(readFile(tag) == original) << what;
        if (sweep) {
          platform::sweepLeftovers({{}, tagSortWorkFiles(prog, {tagDir})});
          EXPECT_TRUE(readFile(tag) == original) << what;
        } else {
          HeadlessSession s;
          EXPECT_EQ(sortTagFile(s.ui, tag, prog, {memoryFor(shape.runSize), platform::FileOps::system(), nullptr})
                        .outcome,
                    TagSortResult::Outcome::Sorted)
              << what;
          EXPECT_TRUE(readFile(tag) == sorted) << what;
        }
        EXPECT_EQ(leftovers(prog), std::vector<std::string>{}) << what;
        EXPECT_EQ(leftovers(tagDir), std::vector<std::string>{}) << what;
      }
    }
  }
}

// While a sort runs (a child stopped in the middle of writing its runs), a
// second sort is refused with a message and touches nothing, and the sweep
// keeps the running sort's files; once that sort is killed, the sweep
// removes them. Two mail directories share the program directory here: the
// second sort is of another tag file.
TEST(TagSort, ARunningSortKeepsItsWorkFiles) {
  ScratchDir dir;
  const std::string prog = dir.path() + "/";
  std::filesystem::create_directory(dir.file("other"));
  std::vector<std::string> rest;
  for (int i = 0; i < 100; ++i) rest.push_back("line " + std::to_string(i * 13 % 97));
  const std::string original = crlf(topTen()) + crlf(rest);
  writeFile(dir.file("PYXLET.TAG"), original);
  writeFile(dir.file("other/OTHER.TAG"), original);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    TagSortOptions o;
    o.memoryBytes = memoryFor(20);
    o.ops.write = [fd = ready[1]](int out, const void* d, size_t n) -> long {
      char link[64];
      std::snprintf(link, sizeof link, "/proc/self/fd/%d", out);
      std::error_code ec;
      if (std::filesystem::read_symlink(link, ec).filename() == "PYXTEMP.003") {
        (void)!::write(fd, "x", 1);
        for (;;) ::pause();
      }
      return ::write(out, d, n);
    };
    HeadlessSession s;
    sortTagFile(s.ui, "PYXLET.TAG", prog, o);
    ::_exit(1);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  const std::vector<std::string> running = leftovers(prog);
  EXPECT_EQ(std::set<std::string>(running.begin(), running.end()),
            (std::set<std::string>{"PYXTEMP.001", "PYXTEMP.002", "PYXTEMP.003", "PYXTOP.TMP"}));

  EXPECT_EQ(platform::sweepLeftovers({{}, tagSortWorkFiles(prog, {dir.file("other/")})}), 0);
  EXPECT_EQ(leftovers(prog), running);
  for (const char* tag : {"PYXLET.TAG", "other/OTHER.TAG"}) {
    HeadlessSession s("x");  // a key ends the 3-second wait early
    const TagSortResult r = sortTagFile(s.ui, dir.file(tag), prog, {memoryFor(20), platform::FileOps::system(), nullptr});
    EXPECT_EQ(r.outcome, TagSortResult::Outcome::Busy) << tag;
    EXPECT_EQ(s.term.bells(), 1) << tag;
    EXPECT_EQ(s.term.textAt(8, 25, 35), "Another tag file sort is running...") << tag;
    EXPECT_EQ(s.term.attrAt(8, 25), testing::attr(0, 7)) << tag;
    EXPECT_TRUE(readFile(dir.file(tag)) == original) << tag;
    EXPECT_EQ(leftovers(prog), running) << tag;
    EXPECT_EQ(leftovers(dir.file("other")), std::vector<std::string>{}) << tag;
  }

  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(platform::sweepLeftovers({{}, tagSortWorkFiles(prog, {dir.file("other/")})}), 4);
  EXPECT_EQ(leftovers(prog), std::vector<std::string>{});
  EXPECT_TRUE(readFile(dir.file("PYXLET.TAG")) == original);
}

TEST(TagSort, InsufficientMemory) {
  ScratchDir dir;
  const std::string original = crlf(topTen()) + "b\r\na\r\n";
  writeFile(dir.file("PYXLET.TAG"), original);
  HeadlessSession s("x");  // a key ends the 3-second wait early
  TagSortOptions o;
  o.memoryBytes = memoryFor(10);
  TagSortResult r = sortTagFile(s.ui, "PYXLET.TAG", dir.path() + "/", o);
  EXPECT_EQ(r.outcome, TagSortResult::Outcome::InsufficientMemory);
  EXPECT_EQ(s.term.bells(), 1);
  EXPECT_EQ(s.term.textAt(8, 25, 33), "Memory for 10 lines per sort run.");
  EXPECT_EQ(s.term.textAt(10, 25, 32), "Insufficient memory available...");
  EXPECT_EQ(s.term.attrAt(10, 25), testing::attr(0, 7));
  EXPECT_TRUE(s.term.scriptDone());
  EXPECT_TRUE(s.ui.typeAhead.empty());  // the key is dropped
  EXPECT_EQ(readFile(dir.file("PYXLET.TAG")), original);
  EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(tagSortRunSize(memoryFor(11)), 11);
  EXPECT_EQ(tagSortRunSize(memoryFor(11) - 1), 10);
  EXPECT_EQ(tagSortRunSize(100), 0);
}

// What is not a readable regular file is refused at once.
TEST(TagSort, NotARegularFile) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("DIR.TAG"));
  ASSERT_EQ(::mkfifo(dir.file("FIFO.TAG").c_str(), 0600), 0);
  for (const char* name : {"DIR.TAG", "FIFO.TAG", "MISSING.TAG"}) {
    HeadlessSession s;
    EXPECT_THROW(sortTagFile(s.ui, dir.file(name), dir.path() + "/"), platform::RuntimeError) << name;
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{}) << name;
  }
}

}  // namespace
}  // namespace pyxlet
