// The tag line manager's file commands against a plain model: random
// sequences of Ins, E, Del, U, the paging keys and the highlight keys on
// small tag files (CR LF, a last line without line end, lines of different
// lengths, duplicates, empty lines, macros). The model holds the file as a
// list of lines and the page as the lines it shows, so "Del deletes the line
// the user sees highlighted" is checked after every command, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "file_fault_support.hpp"
#include "headless_session.hpp"
#include "platform/files.hpp"
#include "pyxlet/tag_manager.hpp"
#include "textui/headless.hpp"

namespace pyxlet {
namespace {

using fault_testing::readBytes;
using fault_testing::writeBytes;

constexpr size_t kPage = 10;
constexpr int kMessage = -1;  // a page entry that is no line of the file

// A terminal that asks for the next command whenever the manager has
// taken every key of the last one.
class FeedingBackend final : public textui::Backend {
 public:
  FeedingBackend(textui::HeadlessBackend& inner, std::function<void()> feed)
      : inner_(inner), feed_(std::move(feed)) {}
  int rows() const override { return inner_.rows(); }
  bool colourDisplay() const override { return inner_.colourDisplay(); }
  bool mouseAvailable() const override { return inner_.mouseAvailable(); }
  void present(const textui::Screen& screen) override { inner_.present(screen); }
  std::optional<textui::InputEvent> poll(int timeoutMs) override {
    if (inner_.scriptDone()) feed_();
    return inner_.poll(timeoutMs);
  }
  void bell() override { inner_.bell(); }
  void suspend() override { inner_.suspend(); }
  void resume() override { inner_.resume(); }
  platform::Clock& clock() override { return inner_.clock(); }

 private:
  textui::HeadlessBackend& inner_;
  std::function<void()> feed_;
};

// The tag file as lines; each line keeps an identity, so that two equal
// lines are still told apart.
struct ModelFile {
  struct Line {
    int id;
    std::string text;
  };
  std::vector<Line> lines;
  bool finalEnd = true;  // the last line ends with CR LF
  int nextId = 0;

  std::string bytes() const {
    std::string b;
    for (size_t i = 0; i < lines.size(); ++i) {
      b += lines[i].text;
      if (i + 1 < lines.size() || finalEnd) b += "\r\n";
    }
    return b;
  }
  uint64_t size() const { return bytes().size(); }
  // 1-based start of each line, and size + 1 after the last.
  std::vector<uint64_t> starts() const {
    std::vector<uint64_t> s{1};
    for (const Line& l : lines) s.push_back(s.back() + l.text.size() + 2);
    if (!finalEnd && !lines.empty()) s.back() -= 2;
    return s;
  }
  int indexAt(uint64_t position) const {
    const auto s = starts();
    for (size_t i = 0; i < lines.size(); ++i)
      if (s[i] == position) return static_cast<int>(i);
    return -1;
  }
  int indexOf(int id) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].id == id) return static_cast<int>(i);
    return -1;
  }
  int add(std::string text) {
    lines.push_back({nextId, std::move(text)});
    return nextId++;
  }
  // A last line without line end that is empty is no line: the bytes end
  // with the line end before it.
  void normalise() {
    while (!finalEnd && !lines.empty() && lines.back().text.empty()) {
      lines.pop_back();
      finalEnd = true;
    }
  }
};

enum class Kind { Loaded, Top, Random };

struct ModelPage {
  std::vector<int> ids;  // line identities, kMessage for a message entry
  Kind kind = Kind::Top;
  uint64_t restStart = 1, pageStart = 0, next = 1;
  int bar = 0;
};

std::string duplicateKey(std::string_view text) {
  std::string key;
  for (char c : text) {
    if (std::string_view(" ,.:!?'-()\"").find(c) != std::string_view::npos) continue;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

class ManagerModel {
 public:
  ManagerModel(ModelFile file, std::string scratch) : f_(std::move(file)), scratch_(std::move(scratch)) {
    const auto first = firstPage();
    p_.ids = first.ids;
    p_.restStart = first.more ? first.rest : 1;
  }

  const ModelFile& file() const { return f_; }
  const ModelPage& page() const { return p_; }
  bool highlightsLine() const { return p_.ids[static_cast<size_t>(p_.bar)] != kMessage; }
  std::string highlightedText() const { return f_.lines[static_cast<size_t>(f_.indexOf(highlighted()))].text; }

  // The paging and highlight keys; random is the generator as the manager
  // will draw from it.
  void home() { (void)load(p_.restStart); }
  void right() { (void)load(p_.next == 1 ? p_.restStart : p_.next); }
  void left() {
    (void)load(p_.next == 1 ? p_.restStart : p_.pageStart < 2 ? p_.restStart : back(p_.pageStart - 1));
  }
  void end() {
    const uint64_t size = f_.size();
    (void)load(size < 2 ? p_.restStart : back(size - 1));
  }
  void topTen() {
    p_.ids = firstPage().ids;
    p_.kind = Kind::Top;
    p_.next = p_.restStart;
    p_.bar = 0;
  }
  void tab(platform::Random random) {
    auto picked = randomIds(random);
    if (picked.empty()) return;
    p_.ids = picked;
    p_.kind = Kind::Random;
    p_.next = 1;
    p_.bar = 0;
  }
  void up() { p_.bar = (p_.bar + count() - 1) % count(); }
  void down() { p_.bar = (p_.bar + 1) % count(); }
  void pageUp() { p_.bar = 0; }
  void pageDown() { p_.bar = count() - 1; }

  // The file commands.
  void insert(const std::string& text) {
    bool duplicate = false;
    for (const auto& l : f_.lines) duplicate = duplicate || duplicateKey(l.text) == duplicateKey(text);
    p_.bar = 0;
    if (duplicate) return;
    const int id = f_.add(text);
    f_.finalEnd = true;
    if (p_.restStart == 1) {
      const auto first = firstPage();
      p_.ids = first.ids;
      p_.kind = Kind::Top;
      p_.restStart = first.more ? first.rest : 1;
    }
    if (p_.restStart != 1) p_.ids[0] = id;
  }
  void edit(const std::string& added, platform::Random random) {
    const int index = f_.indexOf(highlighted());
    const std::string text = f_.lines[static_cast<size_t>(index)].text + added;
    f_.lines.erase(f_.lines.begin() + index);
    f_.normalise();  // a last line without line end takes the line end before it
    const int id = f_.add(text);
    f_.finalEnd = true;
    const auto first = firstPage();
    p_.restStart = first.more ? first.rest : 1;
    switch (p_.kind) {
      case Kind::Loaded:
        if (!load(p_.pageStart)) startOver(random);
        break;
      case Kind::Top:
        p_.ids = first.ids;
        p_.next = p_.restStart;
        p_.bar = 0;
        break;
      case Kind::Random:
        p_.ids[static_cast<size_t>(p_.bar)] = id;
        break;
    }
  }
  void remove(platform::Random random) {
    f_.lines.erase(f_.lines.begin() + f_.indexOf(highlighted()));
    if (f_.lines.empty()) f_.finalEnd = true;
    f_.normalise();
    startOver(random);
  }
  void moveUp() {
    const int index = f_.indexOf(highlighted());
    const auto line = f_.lines[static_cast<size_t>(index)];
    f_.lines.erase(f_.lines.begin() + index);
    f_.lines.insert(f_.lines.begin(), line);
    if (f_.lines.size() == 1) f_.finalEnd = true;
    f_.normalise();
    const auto first = firstPage();
    p_.ids = first.ids;
    p_.restStart = first.more ? first.rest : 1;
    p_.kind = Kind::Top;
    p_.next = p_.restStart;
    p_.bar = 0;
  }

 private:
  struct First {
    std::vector<int> ids;
    bool more = false;
    uint64_t rest = 1;
  };
  int count() const { return static_cast<int>(p_.ids.size()); }
  int highlighted() const { return p_.ids[static_cast<size_t>(p_.bar)]; }

  // The first ten tag lines; the file has more when a line follows them.
  First firstPage() const {
    First first;
    const auto s = f_.starts();
    size_t i = 0;
    for (; i < f_.lines.size() && first.ids.size() < kPage; ++i)
      if (!f_.lines[i].text.empty()) first.ids.push_back(f_.lines[i].id);
    first.more = first.ids.size() == kPage && i < f_.lines.size();
    first.rest = s[i];
    if (first.ids.empty()) first.ids.push_back(kMessage);
    return first;
  }

  // Ten tag lines from the line that starts at q; a beep (nothing) when the
  // file is not longer than q.
  bool load(uint64_t q) {
    const uint64_t size = f_.size();
    if (q < 1 || size <= q) return false;
    const auto s = f_.starts();
    int from = f_.indexAt(q);
    // A position on a line end (the old end of a file that had no final
    // line end when a line was added) reads as an empty line first.
    for (size_t i = 0; from < 0 && i < f_.lines.size(); ++i)
      if (s[i] + f_.lines[i].text.size() == q) from = static_cast<int>(i) + 1;
    EXPECT_GE(from, 0) << "a page would start inside a line, at byte " << q;
    if (from < 0) return false;
    std::vector<int> ids;
    size_t i = static_cast<size_t>(from);
    for (; i < f_.lines.size() && ids.size() < kPage; ++i)
      if (!f_.lines[i].text.empty()) ids.push_back(f_.lines[i].id);
    p_.ids = ids.empty() ? std::vector<int>{kMessage} : ids;
    p_.kind = Kind::Loaded;
    p_.pageStart = q;
    p_.next = s[i];
    p_.bar = 0;
    return true;
  }

  // The start of the page that ends eleven CR LF pairs back from `from`,
  // not going below the rest start.
  uint64_t back(uint64_t from) const {
    const std::string b = f_.bytes();
    int found = 0;
    for (uint64_t x = from; x >= 1 && x + 2 >= p_.restStart; --x) {
      if (x + 1 > b.size() || b[x - 1] != '\r' || b[x] != '\n') continue;
      if (++found == 11) return x + 2;
    }
    return p_.restStart;
  }

  // The random pick over the model's own bytes, with the generator the
  // manager uses, gives the lines the manager's random page shows.
  std::vector<int> randomIds(platform::Random& random) const {
    const std::string name = scratch_ + "/MODEL.TAG";
    writeBytes(name, f_.bytes());
    std::vector<int> ids;
    if (auto page = pyxlet::randomPage(name, random, false)) {
      for (const TagEntry& e : *page) {
        const int index = f_.indexAt(e.position);
        EXPECT_GE(index, 0) << "the random page took a line at byte " << e.position;
        if (index >= 0) ids.push_back(f_.lines[static_cast<size_t>(index)].id);
      }
    }
    return ids;
  }

  void startOver(platform::Random random) {
    const auto first = firstPage();
    p_.restStart = first.more ? first.rest : 1;
    p_.next = 1;
    p_.bar = 0;
    std::vector<int> picked;
    if (first.more) picked = randomIds(random);
    p_.kind = picked.empty() ? Kind::Top : Kind::Random;
    p_.ids = picked.empty() ? first.ids : picked;
  }

  ModelFile f_;
  ModelPage p_;
  std::string scratch_;
};

// What the page shows of a line: the first name for @F (the one macro the
// fixtures use).
std::string shown(std::string text) {
  for (size_t at; (at = text.find("@F")) != std::string::npos;) text.replace(at, 2, "Joe");
  return text;
}

const char* const kWords[] = {"Tag", "a", "longer word", "Quite a long tag line here", "x", "@F", "dup", "end"};

std::string randomText(std::mt19937& rng, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i) text += ' ';
    text += kWords[rng() % std::size(kWords)];
  }
  return text;
}

ModelFile randomFile(std::mt19937& rng) {
  ModelFile f;
  const int n = static_cast<int>(rng() % 26);
  for (int i = 0; i < n; ++i) {
    const auto roll = rng() % 20;
    if (roll == 0) {
      f.add("");
    } else if (roll < 5 && !f.lines.empty()) {
      f.add(f.lines[rng() % f.lines.size()].text);  // an exact duplicate
    } else {
      f.add(randomText(rng, 1 + static_cast<int>(rng() % 4)) + " " + std::to_string(i));
    }
  }
  f.finalEnd = rng() % 3 != 0;
  f.normalise();
  return f;
}

class ManagerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("pyxtagmodel" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "TAGS.TAG").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // One sequence of `commands` random commands on a random file; false
  // after the first difference from the model (already reported).
  bool runSequence(unsigned seed, int commands) {
    std::mt19937 rng(seed);
    ManagerModel model(randomFile(rng), dir_.string());
    writeBytes(file_, model.file().bytes());
    platform::FakeClock clock(platform::Date{2026, 12, 22, 2}, 12 * 360000);
    textui::HeadlessBackend inner(clock);
    platform::Random random(seed + 1);
    std::string history;
    bool ok = true;
    int left = commands;
    textui::Ui* uiPointer = nullptr;
    auto feed = [&] {
      if (!ok || left-- <= 0) {
        inner.addScript("<Esc>");
        return;
      }
      if (!checkAgainst(model, *uiPointer, seed, history)) {
        ok = false;
        inner.addScript("<Esc>");
        return;
      }
      const std::string keys = nextCommand(rng, model, random);
      history += keys + " ";
      inner.addScript(keys);
    };
    FeedingBackend backend(inner, feed);
    textui::Ui ui(backend);
    uiPointer = &ui;
    textui::setBlink(ui, false);
    RunEnvironment env;
    env.programDirectory = dir_.string() + "/";
    // Every rewrite as it is, but without waiting for the disk.
    env.fileOps = platform::FileOps::system();
    env.fileOps.fsync = [](int) { return 0; };
    env.fileOps.syncDirectory = [](int) { return 0; };
    RunState state(ui, env);
    state.programDirectory = env.programDirectory;
    state.settings.sections.push_back(Section{});
    state.settings.general.colour = true;
    state.message.quotedTag = "The quoted tag line";
    state.message.firstName = "Joe";
    state.commandText = "NO-SUCH.MSG";
    TagManagerStart start;
    start.tagFile = file_;
    auto first = readFirstPage(file_);
    start.page = first->entries;
    start.restStart = first->more ? first->restPosition : 1;
    TagManagerMemory memory;
    TagManagerHooks hooks;
    hooks.random = &random;
    hooks.sortTagFile = [](RunState&, const std::string&) {};
    runTagManager(state, start, memory, hooks);
    // The manager has left and restored the screen: only the file is left to compare.
    if (!ok) return false;
    EXPECT_EQ(readBytes(file_), model.file().bytes()) << "seed " << seed << " after: " << history;
    return readBytes(file_) == model.file().bytes();
  }

  // The keys of the next command, with the model told what they mean.
  // `random` is the manager's generator before the command.
  static std::string nextCommand(std::mt19937& rng, ManagerModel& model, const platform::Random& random) {
    const auto roll = rng() % 100;
    const bool onLine = model.highlightsLine();
    if (roll < 14) {
      std::string text;
      if (rng() % 3 == 0 && !model.file().lines.empty()) {
        // The same line again, in other case and with marks: refused.
        text = model.file().lines[rng() % model.file().lines.size()].text;
        for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        text = "(" + text + ")!";
      } else {
        text = randomText(rng, 1 + static_cast<int>(rng() % 3)) + " new";
      }
      // Short of the line editor's length check, no blank at the end.
      text.resize(std::min<size_t>(text.size(), 70));
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (duplicateKey(text).empty()) text += "z";
      model.insert(text);
      return "<Ins>" + text + "<Enter>x";
    }
    const std::string added = rng() % 2 ? "!" : " more";
    if (roll < 34 && onLine && model.highlightedText().size() + added.size() <= 70) {
      model.edit(added, random);
      return "e<End>" + added + "<Enter>y";
    }
    if (roll < 48 && onLine) {
      model.remove(random);
      return "<Del>y";
    }
    if (roll < 56 && onLine) {
      model.moveUp();
      return "uy";
    }
    struct Key {
      const char* keys;
      std::function<void()> act;
    };
    const Key keys[] = {
        {"<Home>", [&] { model.home(); }},     {"<Left>", [&] { model.left(); }},
        {"<Right>", [&] { model.right(); }},   {"<End>", [&] { model.end(); }},
        {"t", [&] { model.topTen(); }},        {"<Tab>", [&] { model.tab(random); }},
        {"<Up>", [&] { model.up(); }},         {"<Down>", [&] { model.down(); }},
        {"<PgUp>", [&] { model.pageUp(); }},   {"<PgDn>", [&] { model.pageDown(); }},
    };
    const Key& k = keys[rng() % std::size(keys)];
    k.act();
    return k.keys;
  }

  static std::string pageRows(const textui::Ui& ui) {
    std::string rows;
    for (int row = 8; row < 8 + static_cast<int>(kPage); ++row) {
      for (int col = 6; col <= 75; ++col) rows += static_cast<char>(ui.screen.at(row, col).ch);
      rows += "\n";
    }
    return rows;
  }

  // The file is the model's, the page shows the model's lines and the
  // highlight stands on the model's entry.
  bool checkAgainst(const ManagerModel& model, const textui::Ui& ui, unsigned seed, const std::string& history) {
    const std::string context = "seed " + std::to_string(seed) + " after: " + history;
    const std::string bytes = readBytes(file_);
    EXPECT_EQ(bytes, model.file().bytes()) << context;
    if (bytes != model.file().bytes()) return false;
    const ModelPage& page = model.page();
    for (size_t i = 0; i < kPage; ++i) {
      const int row = 8 + static_cast<int>(i);
      std::string want;
      if (i < page.ids.size()) {
        want = page.ids[i] == kMessage
                   ? "BEEP - No Tagline Found..."
                   : shown(model.file().lines[static_cast<size_t>(model.file().indexOf(page.ids[i]))].text);
      }
      want = want.substr(0, 69);
      want.resize(69, ' ');
      std::string got;
      for (int col = 7; col < 7 + 69; ++col) got += static_cast<char>(ui.screen.at(row, col).ch);
      EXPECT_EQ(got, want) << context << " row " << row << "\n" << pageRows(ui);
      if (got != want) return false;
    }
    const uint8_t highlight = ui.screen.at(8 + page.bar, 6).attr;
    EXPECT_EQ(highlight, testing::attr(0, 11)) << context << " highlight on entry " << page.bar;
    return highlight == testing::attr(0, 11);
  }

  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(ManagerModelTest, RandomCommandSequencesChangeTheLinesTheyShow) {
  constexpr unsigned kSequences = 3000;
  for (unsigned seed = 1; seed <= kSequences; ++seed)
    if (!runSequence(seed, 12)) break;  // the first difference says enough
}

}  // namespace
}  // namespace pyxlet
