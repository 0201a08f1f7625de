#pragma once
// A plain model of the tag line manager's file commands, for the model test
// and the fuzz target: the tag file as a list of lines that keep their
// identity (two equal lines are still two), the page as the lines it shows,
// and what Ins, E, Del, U, the paging keys and the highlight keys mean for
// both. A session plays commands chosen by a Pick on the manager through a
// terminal that asks for the next command whenever the manager has taken
// every key of the last one, and compares the file (byte for byte) and the
// page with the model after every command.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "pyxlet/run/run_state.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_manager.hpp"
#include "textui/backend.hpp"
#include "textui/key_notation.hpp"
#include "textui/ui.hpp"

namespace pyxlet::tag_model {

// A choice below bound (bound > 0).
using Pick = std::function<size_t(size_t bound)>;

constexpr size_t kPage = 10;
constexpr int kMessage = -1;  // a page entry that is no line of the file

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

inline std::string duplicateKey(std::string_view text) {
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

  std::string problem;  // set when the model finds the page in a state it has no meaning for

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
    if (from < 0) {
      problem = "a page would start inside a line, at byte " + std::to_string(q);
      return false;
    }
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
  std::vector<int> randomIds(platform::Random& random) {
    const std::string name = scratch_ + "/MODEL.TAG";
    const std::string bytes = f_.bytes();
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::vector<int> ids;
    if (auto page = pyxlet::randomPage(name, random, false)) {
      for (const TagEntry& e : *page) {
        const int index = f_.indexAt(e.position);
        if (index < 0) problem = "the random page took a line at byte " + std::to_string(e.position);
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
inline std::string shown(std::string text) {
  for (size_t at; (at = text.find("@F")) != std::string::npos;) text.replace(at, 2, "Joe");
  return text;
}

inline const char* const kWords[] = {"Tag", "a", "longer word", "Quite a long tag line here", "x", "@F", "dup", "end"};

inline std::string randomText(const Pick& pick, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i) text += ' ';
    text += kWords[pick(std::size(kWords))];
  }
  return text;
}

inline ModelFile randomFile(const Pick& pick) {
  ModelFile f;
  const int n = static_cast<int>(pick(26));
  for (int i = 0; i < n; ++i) {
    const auto roll = pick(20);
    if (roll == 0) {
      f.add("");
    } else if (roll < 5 && !f.lines.empty()) {
      f.add(f.lines[pick(f.lines.size())].text);  // an exact duplicate
    } else {
      f.add(randomText(pick, 1 + static_cast<int>(pick(4))) + " " + std::to_string(i));
    }
  }
  f.finalEnd = pick(3) != 0;
  f.normalise();
  return f;
}


// A terminal that plays key events and asks for more whenever they ran out:
// the manager then waits for its next key, so the last command is done.
class FeedingTerminal final : public textui::Backend {
 public:
  FeedingTerminal(platform::Clock& clock, std::function<std::string()> next) : clock_(clock), next_(std::move(next)) {}
  int rows() const override { return 25; }
  bool colourDisplay() const override { return true; }
  bool mouseAvailable() const override { return true; }
  void present(const textui::Screen&) override {}
  std::optional<textui::InputEvent> poll(int) override {
    while (events_.empty()) {
      for (const textui::ScriptItem& item : textui::parseKeyScript(next_()))
        if (const auto* e = std::get_if<textui::InputEvent>(&item)) events_.push_back(*e);
    }
    const textui::InputEvent e = events_.front();
    events_.pop_front();
    return e;
  }
  void bell() override {}
  void suspend() override {}
  void resume() override {}
  platform::Clock& clock() override { return clock_; }

 private:
  platform::Clock& clock_;
  std::function<std::string()> next_;
  std::deque<textui::InputEvent> events_;
};

// The keys of the next command, with the model told what they mean.
// `random` is the manager's generator as the command will find it.
inline std::string nextCommand(const Pick& pick, ManagerModel& model, const platform::Random& random) {
  const size_t roll = pick(100);
  const bool onLine = model.highlightsLine();
  if (roll < 14) {
    std::string text;
    if (pick(3) == 0 && !model.file().lines.empty()) {
      // The same line again, in other case and with marks: refused.
      text = model.file().lines[pick(model.file().lines.size())].text;
      for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      text = "(" + text + ")!";
    } else {
      text = randomText(pick, 1 + static_cast<int>(pick(3))) + " new";
    }
    // Short of the line editor's length check, no blank at the end.
    text.resize(std::min<size_t>(text.size(), 70));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (duplicateKey(text).empty()) text += "z";
    model.insert(text);
    return "<Ins>" + text + "<Enter>x";
  }
  const std::string added = pick(2) ? "!" : " more";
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
      {"<Home>", [&] { model.home(); }},   {"<Left>", [&] { model.left(); }},
      {"<Right>", [&] { model.right(); }}, {"<End>", [&] { model.end(); }},
      {"t", [&] { model.topTen(); }},      {"<Tab>", [&] { model.tab(random); }},
      {"<Up>", [&] { model.up(); }},       {"<Down>", [&] { model.down(); }},
      {"<PgUp>", [&] { model.pageUp(); }}, {"<PgDn>", [&] { model.pageDown(); }},
  };
  const Key& k = keys[pick(std::size(keys))];
  k.act();
  return k.keys;
}

inline std::string readWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Nothing when the file is the model's, the page shows the model's lines and
// the highlight stands on the model's entry; else what differs.
inline std::optional<std::string> differences(const ManagerModel& model, const textui::Ui& ui, const std::string& file) {
  if (!model.problem.empty()) return model.problem;
  const std::string bytes = readWhole(file);
  if (bytes != model.file().bytes()) return "the file is\n" + bytes + "\nand the model has\n" + model.file().bytes();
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
    if (got != want) return "row " + std::to_string(row) + " shows \"" + got + "\", the model \"" + want + "\"";
  }
  if (ui.screen.at(8 + page.bar, 6).attr != 0xB0) return "the highlight is not on entry " + std::to_string(page.bar);
  return std::nullopt;
}

// One session: the manager on the model's file (written to `dir`/TAGS.TAG),
// up to `commands` commands chosen by pick, the file compared after every
// one. Nothing when all went as the model says; else what differed, after
// which commands.
inline std::optional<std::string> runSession(ModelFile start, const std::string& dir, uint64_t seed, int commands,
                                             const Pick& pick) {
  const std::string file = dir + "/TAGS.TAG";
  ManagerModel model(std::move(start), dir);
  {
    const std::string bytes = model.file().bytes();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  platform::FakeClock clock(platform::Date{2026, 12, 22, 2}, 12 * 360000);
  platform::Random random(seed);
  std::string history;
  std::optional<std::string> failure;
  int left = commands;
  textui::Ui* ui = nullptr;
  FeedingTerminal terminal(clock, [&]() -> std::string {
    if (failure || left-- <= 0) return "<Esc>";
    if ((failure = differences(model, *ui, file))) return "<Esc>";
    const std::string keys = nextCommand(pick, model, random);
    history += keys + " ";
    return keys;
  });
  textui::Ui session(terminal);
  ui = &session;
  textui::setBlink(session, false);
  RunEnvironment env;
  env.programDirectory = dir + "/";
  // Every rewrite as it is, but without waiting for the disk.
  env.fileOps = platform::FileOps::system();
  env.fileOps.fsync = [](int) { return 0; };
  env.fileOps.syncDirectory = [](int) { return 0; };
  env.fileOps.startWriteback = [](int) { return 0; };
  RunState state(session, env);
  state.programDirectory = env.programDirectory;
  state.settings.sections.push_back(Section{});
  state.settings.general.colour = true;
  state.message.quotedTag = "The quoted tag line";
  state.message.firstName = "Joe";
  state.commandText = "NO-SUCH.MSG";
  TagManagerStart begin;
  begin.tagFile = file;
  auto first = readFirstPage(file);
  if (!first) return "the first page cannot be read";
  begin.page = first->entries;
  begin.restStart = first->more ? first->restPosition : 1;
  TagManagerMemory memory;
  TagManagerHooks hooks;
  hooks.random = &random;
  hooks.sortTagFile = [](RunState&, const std::string&) {};
  runTagManager(state, begin, memory, hooks);
  // The manager has left and restored the screen: only the file is left to compare.
  if (!failure && readWhole(file) != model.file().bytes()) failure = "the file differs at the end";
  if (failure) return "after: " + history + "\n" + *failure;
  return std::nullopt;
}

}  // namespace pyxlet::tag_model
