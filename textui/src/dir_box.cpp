#include "textui/dir_box.hpp"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/directory.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"
#include "textui/boxes.hpp"
#include "textui/cp437.hpp"
#include "textui/dialog.hpp"
#include "textui/key_table.hpp"
#include "textui/keys.hpp"
#include "textui/pick_list.hpp"

namespace textui {

namespace {

constexpr int kBoxWidth = 39;
constexpr int kMinBoxRows = 12;   // the frames take eleven rows; one more holds a list row
constexpr size_t kNameColumn = 12;
constexpr size_t kPathColumn = 30;
constexpr size_t kSearchMax = 12;
constexpr int kPointerUp = 30, kPointerDown = 31, kPointerArrow = 16;

// A file system name (UTF-8 on this system) as screen bytes: characters code
// page 437 has stay themselves, others and broken bytes show as "?".
std::string displayName(std::string_view name) { return utf8ToCp437(name, '?'); }

// The last width characters of the path, padded.
std::string pathShown(const std::string& path) {
  std::string shown = displayName(path);
  if (shown.size() > kPathColumn) shown.erase(0, shown.size() - kPathColumn);
  return platform::fitted(shown, kPathColumn);
}

bool isRoot(const std::string& path) { return path == "/"; }

std::string parentOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return path.substr(0, cut);
}

std::string normalisedStart(std::string_view start) {
  std::string path = start.empty() ? std::string(".") : platform::toPosixSeparators(start);
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  } else if (!platform::isAbsolute(path)) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) path = platform::joinPath(cwd, path);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() ? "/" : path;
}

// Where the parts of the box stand, for a box with its top left corner at
// (top, left) and its last row at bottom.
struct Layout {
  int top, left, bottom;
  int listTop() const { return top + 6; }
  int listFrameTop() const { return top + 5; }
  int listFrameBottom() const { return bottom - 4; }
  int listBottom() const { return bottom - 5; }
  Rect fileWindow() const { return {listTop(), left + 5, listBottom(), left + 19}; }
  Rect dirWindow() const { return {listTop(), left + 21, listBottom(), left + 33}; }
};

// The box the caller asked for, brought onto a screen of rows rows: a box
// below the screen ends on the last row but one, a box too small for its
// frames takes rows 2 to the last but one (and tooSmall is set), and a box
// too far right starts in column 1.
Layout fittedBox(int top, int left, int bottom, int rows, bool& tooSmall) {
  if (bottom > rows) bottom = rows - 1;
  tooSmall = top < 1 || bottom - top + 1 < kMinBoxRows;
  if (tooSmall) {
    top = 2;
    bottom = rows - 1;
  }
  if (left >= 43 || left < 1) left = 1;
  return {top, left, bottom};
}

// One of the two lists: each row a blank and the name, the bar across the
// row. The box takes the row of a click wherever the pointer is.
PickList nameList(const Ui& ui, Rect window, const std::vector<std::string>& names) {
  const ColourScheme& s = ui.scheme;
  PickLayout layout;
  layout.window = window;
  layout.clickLeft = 1;
  layout.clickRight = Screen::kCols;
  const PickColours colours{{s.panelText, s.panelBack}, {s.barText, s.barBack},
                            {s.dimmedText, s.panelBack}};
  PickList list(layout, colours, static_cast<int>(names.size()));
  list.entryText = [&names](int i) {
    return " " + shortenedName(displayName(names[static_cast<size_t>(i)]), kNameColumn);
  };
  return list;
}

void drawFrames(Ui& ui, const Layout& l) {
  const ColourScheme& s = ui.scheme;
  const int right = l.left + kBoxWidth - 1;
  bigBox(ui, {l.top, l.left, l.bottom, right}, s.panelBack);
  entryBox(ui, {l.top + 1, l.left + 2, l.top + 4, l.left + 36}, {s.panelText, s.panelBack},
           "Selected");
  entryBox(ui, {l.top + 5, l.left + 2, l.bottom - 4, l.left + 36}, {s.panelText, s.panelBack},
           "Files \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Directories");
  entryBox(ui, {l.bottom - 3, l.left + 2, l.bottom - 1, l.left + 36}, {s.panelText, s.panelBack},
           "Quick search");
}

void shapePointer(Ui& ui, const Layout& l) {
  const int row = ui.mouse.row;
  mouseCursor(ui, row == l.listFrameTop()      ? kPointerUp
                  : row == l.listFrameBottom() ? kPointerDown
                                               : kPointerArrow);
}

// An unreadable directory still shows what could be read (at least ".."),
// after this notice.
void tellUnreadable(Ui& ui, const std::string& path, int error) {
  message(ui, "This directory cannot be read:|" + pathShown(path) + "|" + std::strerror(error),
          MessageMode::pressAnyKey(), true);
}

enum class BoxAction { Leave, SwitchList };

// The keys of the box besides those of its lists (a right click switches too).
constexpr KeyBinding<BoxAction> kBoxKeys[] = {
    {{key::Esc}, BoxAction::Leave, {}},
    {{key::Tab, key::wait(key::Right), key::wait(key::ShiftTab), key::wait(key::Left)},
     BoxAction::SwitchList, {}},
    {{key::kMouseBase + 2}, BoxAction::SwitchList, {}},
};

// The box walking the directories: one directory's lists at a time.
class DirWalk {
 public:
  DirWalk(Ui& ui, const Layout& requested, std::string_view pattern, std::string_view start,
          const DirBoxOptions& options)
      : ui_(ui), requested_(requested), layout_(requested), pattern_(pattern), start_(start),
        options_(options) {}

  // The first directory's lists, after the notice when it cannot be read;
  // false (with a beep) when they hold nothing to choose from.
  bool begin() {
    path_ = normalisedStart(start_);
    listing_ = readDirectory(path_, pattern_, options_.directoryOps);
    if (listing_.error) tellUnreadable(ui_, path_, listing_.error);
    return entered();
  }

  Dialog<std::string> dialog() {
    Dialog<std::string> box;
    box.draw = [this](Ui& u) {
      refit();
      if (options_.drawUnder) options_.drawUnder(u);
      showCursor(u, false);
      drawFrames(u, layout_);
      drawState();
    };
    box.onKey = [this](Ui& u, int k) { return onKey(u, k); };
    // A button still held from the last click is let go first (or one press
    // would act again and again); the pointer takes the shape of its row.
    box.beforeWait = [this](Ui& u) {
      waitButtonsReleased(u);
      shapePointer(u, layout_);
    };
    box.idle = [this](Ui& u) { shapePointer(u, layout_); };
    return box;
  }

 private:
  const std::vector<std::string>& names() const { return inFiles_ ? listing_.files : listing_.dirs; }
  PickList& list() { return inFiles_ ? *files_ : *dirs_; }

  // A directory's lists from their first entries, the files active when
  // there are any.
  void enter() {
    files_.emplace(nameList(ui_, layout_.fileWindow(), listing_.files));
    dirs_.emplace(nameList(ui_, layout_.dirWindow(), listing_.dirs));
    files_->quickSearch = searchIn(listing_.files);
    dirs_->quickSearch = searchIn(listing_.dirs);
    inFiles_ = !listing_.files.empty();
    search_.clear();
  }

  std::function<bool(int, int&)> searchIn(const std::vector<std::string>& names) {
    return [this, &names](int typed, int& bar) { return qSrch(names, search_, bar, typed); };
  }

  // The box on a screen of other rows: fitted again, its lists keeping
  // their bars.
  void refit() {
    bool tooSmall = false;
    const Layout now = fittedBox(requested_.top, requested_.left, requested_.bottom, ui_.screen.rows(), tooSmall);
    if (now.top == layout_.top && now.bottom == layout_.bottom && now.left == layout_.left) return;
    layout_ = now;
    const int fileBar = files_->bar(), fileTop = files_->top();
    const int dirBar = dirs_->bar(), dirTop = dirs_->top();
    const bool inFiles = inFiles_;
    const std::string search = search_;
    enter();
    files_->place(fileBar, fileTop);
    dirs_->place(dirBar, dirTop);
    inFiles_ = inFiles;
    search_ = search;
  }

  void drawState() {
    const ColourScheme& s = ui_.scheme;
    const Layout& l = layout_;
    const std::string selected = names().empty() ? "" : names()[static_cast<size_t>(list().bar())];
    printAt(ui_, l.top + 2, l.left + 6, pathShown(path_), {s.panelText, s.panelBack});
    printAt(ui_, l.top + 3, l.left + 6,
            platform::fitted(shortenedName(displayName(selected), kPathColumn), kPathColumn),
            {s.panelText, s.panelBack});
    files_->draw(ui_, inFiles_);
    dirs_->draw(ui_, !inFiles_);
    printAt(ui_, l.bottom - 2, l.left + 16, platform::fitted(search_, kSearchMax), {0, 7});
  }

  Outcome<std::string> onKey(Ui& u, int k) {
    if (const KeyBinding<BoxAction>* b = findBinding<BoxAction>(kBoxKeys, k)) {
      if (b->action == BoxAction::Leave) return Outcome<std::string>::leave("");
      if ((inFiles_ ? listing_.dirs : listing_.files).empty()) {
        beep(u);
      } else {
        inFiles_ = !inFiles_;
        search_.clear();
      }
    } else if (list().handle(u, k) == PickOutcome::Chosen) {
      const std::string& name = names()[static_cast<size_t>(list().bar())];
      if (inFiles_) return chosen(platform::joinPath(path_, name));
      return open(name == ".." ? parentOf(path_) : platform::joinPath(path_, name));
    }
    drawState();
    return Outcome<std::string>::stay();
  }

  // A chosen file, unless the caller refuses it.
  Outcome<std::string> chosen(std::string file) {
    if (!options_.refuses || !options_.refuses(ui_, file)) return Outcome<std::string>::leave(std::move(file));
    if (!begin()) return Outcome<std::string>::leave("");
    return Outcome<std::string>::redraw();
  }

  // A chosen directory: its lists, or after the notice the lists of this
  // one again, from their first entries.
  Outcome<std::string> open(const std::string& path) {
    DirListing next = readDirectory(path, pattern_, options_.directoryOps);
    if (next.error) {
      tellUnreadable(ui_, path, next.error);
    } else {
      path_ = path;
      listing_ = std::move(next);
    }
    if (!entered()) return Outcome<std::string>::leave("");
    return Outcome<std::string>::redraw();
  }

  // The lists of the directory just read; false (with a beep) when there
  // is nothing to choose from.
  bool entered() {
    if (listing_.files.empty() && listing_.dirs.empty()) {
      beep(ui_);
      return false;
    }
    enter();
    return true;
  }

 private:
  Ui& ui_;
  const Layout requested_;  // as the caller asked for it
  Layout layout_;           // as it stands on the screen
  const std::string pattern_;
  const std::string start_;
  const DirBoxOptions& options_;
  std::string path_;
  DirListing listing_;
  std::optional<PickList> files_, dirs_;
  bool inFiles_ = false;
  std::string search_;  // one text for both lists, cleared when the other becomes active
};

}  // namespace

std::string dirPattern(std::string_view pattern) {
  const size_t dot = pattern.find('.');
  if (dot == std::string_view::npos) return "*.*";
  return "*." + std::string(pattern.substr(dot + 1));
}

std::string shortenedName(std::string_view name, size_t width) {
  if (name.size() <= width) return std::string(name);
  if (width < 3) return std::string(name.substr(0, width));  // no room for a mark between parts
  const size_t room = width - 1;  // for the start and the end around the mark
  size_t tail = (width + 2) / 3;
  const size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= room / 2)
    tail = name.size() - dot;
  return std::string(name.substr(0, room - tail)) + '~' + std::string(name.substr(name.size() - tail));
}

void sortDirEntries(std::vector<std::string>& names) {
  // std::string compares its bytes as unsigned characters.
  std::sort(names.begin(), names.end());
}

DirListing readDirectory(const std::string& path, std::string_view pattern, const platform::DirectoryOps& ops) {
  DirListing out;
  if (!isRoot(path)) out.dirs.emplace_back("..");
  const std::string wanted = dirPattern(pattern);
  // Devices, FIFOs, sockets and broken links are left out (EntryKind::Other).
  out.error = platform::forEachEntry(path, platform::DotNames::LeftOut, [&](const platform::DirEntry& e) {
    const platform::EntryKind type = e.type();
    if (type == platform::EntryKind::Directory) {
      out.dirs.emplace_back(e.name());
    } else if (type == platform::EntryKind::File && platform::wildcardMatch(wanted, e.name())) {
      out.files.emplace_back(e.name());
    }
  }, ops);
  sortDirEntries(out.files);
  sortDirEntries(out.dirs);
  return out;
}

bool qSrch(const std::vector<std::string>& list, std::string& search, int& bar, int typed) {
  // A "." is taken as typed, not padded to eight characters first: the lists
  // hold names as the file system gives them, so "TAGS.T" finds TAGS.TXT.
  search += platform::upperAscii(static_cast<char>(typed));
  if (search.size() >= kSearchMax) {
    search.clear();
    return true;
  }
  if (list.empty()) {
    search.clear();
    return false;
  }
  // The list is in character code order, so small letters follow all the
  // capitals: the text is looked for in every entry, not only after the
  // place where it would stand.
  const auto match = std::find_if(list.begin(), list.end(),
                                  [&](const std::string& e) { return platform::startsWithNoCase(e, search); });
  if (match != list.end()) {
    bar = static_cast<int>(match - list.begin());
    return true;
  }
  const auto notBelow = std::find_if(list.begin(), list.end(), [&](const std::string& e) {
    return platform::compareNoCase(e, search) >= 0;
  });
  if (notBelow == list.end()) {
    bar = static_cast<int>(list.size()) - 1;
    search.clear();
    return false;
  }
  bar = static_cast<int>(notBelow - list.begin());
  if (bar > 0) --bar;
  search.clear();
  return false;
}

std::string showDir(Ui& ui, std::string_view pattern, int top, int left, int bottom,
                    std::string_view start, const DirBoxOptions& options) {
  bool tooSmall = false;
  const Layout layout = fittedBox(top, left, bottom, ui.screen.rows(), tooSmall);
  if (tooSmall) beep(ui);
  // The screen under the box comes back however the box is left, an
  // exception (a terminal gone, an ending signal) included.
  const ScreenScope scope(ui);
  DirWalk walk(ui, layout, pattern, start, options);
  if (!walk.begin()) return "";
  return runDialog(ui, walk.dialog());
}

void dir(Ui& ui, std::string& pattern, std::string_view startDirectory, const DirBoxOptions& options) {
  pattern = showDir(ui, pattern, 2, 21, 24, startDirectory, options);
}

void dir(Ui& ui, std::string& pattern) { dir(ui, pattern, platform::programDirectory()); }

}  // namespace textui
