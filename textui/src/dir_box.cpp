#include "textui/dir_box.hpp"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.hpp"
#include "platform/directory.hpp"
#include "platform/path.hpp"
#include "textui/boxes.hpp"
#include "textui/cp437.hpp"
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

std::string fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The last width characters of the path, padded.
std::string pathShown(const std::string& path) {
  std::string shown = displayName(path);
  if (shown.size() > kPathColumn) shown.erase(0, shown.size() - kPathColumn);
  return fitted(shown, kPathColumn);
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

void drawState(Ui& ui, const Layout& l, const std::string& path, const PickList& files,
               const PickList& dirs, const std::string& selected, bool inFiles,
               const std::string& search) {
  const ColourScheme& s = ui.scheme;
  printAt(ui, l.top + 2, l.left + 6, pathShown(path), {s.panelText, s.panelBack});
  printAt(ui, l.top + 3, l.left + 6,
          fitted(shortenedName(displayName(selected), kPathColumn), kPathColumn),
          {s.panelText, s.panelBack});
  files.draw(ui, inFiles);
  dirs.draw(ui, !inFiles);
  printAt(ui, l.bottom - 2, l.left + 16, fitted(search, kSearchMax), {0, 7});
}

void shapePointer(Ui& ui, const Layout& l) {
  const int row = ui.mouse.row;
  mouseCursor(ui, row == l.listFrameTop()      ? kPointerUp
                  : row == l.listFrameBottom() ? kPointerDown
                                               : kPointerArrow);
}

// The box's key wait: first a button still held from the last click is let
// go (or one press would act again and again), then keys as WaitKey gives
// them, with the pointer shaped by the row it is on.
int dirBoxKey(Ui& ui, const Layout& l) {
  waitButtonsReleased(ui);
  shapePointer(ui, l);
  return waitKeyIdle(ui, [&l](Ui& u) { shapePointer(u, l); });
}

DirChoice choose(const std::string& path, const std::string& name, bool inFiles) {
  if (inFiles) return {DirChoice::Kind::File, platform::joinPath(path, name)};
  if (name == "..") return {DirChoice::Kind::Directory, parentOf(path)};
  return {DirChoice::Kind::Directory, platform::joinPath(path, name)};
}

// An unreadable directory still shows what could be read (at least ".."),
// after this notice.
void tellUnreadable(Ui& ui, const std::string& path, int error) {
  message(ui, "This directory cannot be read:|" + pathShown(path) + "|" + std::strerror(error),
          MessageMode::pressAnyKey(), true);
}

bool isSwitchKey(int k) {
  return k == key::Tab || k == key::wait(key::Right) || k == key::wait(key::ShiftTab) ||
         k == key::wait(key::Left) || k == key::kMouseBase + 2;
}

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

DirListing readDirectory(const std::string& path, std::string_view pattern) {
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
  });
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

DirChoice dirBox(Ui& ui, int top, int left, int bottom, const std::string& path,
                 const std::vector<std::string>& dirs, const std::vector<std::string>& files) {
  const Layout l{top, left, bottom};
  PickList fileList = nameList(ui, l.fileWindow(), files);
  PickList dirList = nameList(ui, l.dirWindow(), dirs);
  bool inFiles = !files.empty();
  std::string search;  // one text for both lists, cleared when the other becomes active
  const auto searchIn = [&search](const std::vector<std::string>& names) {
    return [&search, &names](int typed, int& bar) { return qSrch(names, search, bar, typed); };
  };
  fileList.quickSearch = searchIn(files);
  dirList.quickSearch = searchIn(dirs);
  showCursor(ui, false);
  drawFrames(ui, l);
  for (;;) {
    PickList& list = inFiles ? fileList : dirList;
    const std::vector<std::string>& names = inFiles ? files : dirs;
    const std::string selected = names.empty() ? "" : names[static_cast<size_t>(list.bar())];
    drawState(ui, l, path, fileList, dirList, selected, inFiles, search);
    const int k = dirBoxKey(ui, l);
    if (k == key::Esc) return {};
    if (isSwitchKey(k)) {
      if ((inFiles ? dirs : files).empty()) {
        beep(ui);
      } else {
        inFiles = !inFiles;
        search.clear();
      }
    } else if (list.handle(ui, k) == PickOutcome::Chosen) {
      return choose(path, names[static_cast<size_t>(list.bar())], inFiles);
    }
  }
}

std::string showDir(Ui& ui, std::string_view pattern, int top, int left, int bottom,
                    std::string_view start) {
  const int rows = ui.screen.rows();
  if (bottom > rows) bottom = rows - 1;
  if (top < 1 || bottom - top + 1 < kMinBoxRows) {
    beep(ui);
    top = 2;
    bottom = rows - 1;
  }
  if (left >= 43 || left < 1) left = 1;

  // The screen under the box comes back however the box is left, an
  // exception (a terminal gone, an ending signal) included.
  struct RestoredOnExit {
    Ui& ui;
    const SavedScreen saved;
    ~RestoredOnExit() { restoreScreen(ui, saved); }
  } under{ui, saveScreenPart(ui, {top, left, bottom, left + kBoxWidth - 1})};
  std::string path = normalisedStart(start);
  DirListing listing = readDirectory(path, pattern);
  if (listing.error) tellUnreadable(ui, path, listing.error);
  std::string result;
  for (;;) {
    if (listing.files.empty() && listing.dirs.empty()) {
      beep(ui);
      break;
    }
    const DirChoice choice = dirBox(ui, top, left, bottom, path, listing.dirs, listing.files);
    if (choice.kind == DirChoice::Kind::File) result = choice.value;
    if (choice.kind != DirChoice::Kind::Directory) break;
    DirListing next = readDirectory(choice.value, pattern);
    if (next.error) {
      tellUnreadable(ui, choice.value, next.error);  // and stay where we were
      continue;
    }
    path = choice.value;
    listing = std::move(next);
  }
  return result;
}

void dir(Ui& ui, std::string& pattern, std::string_view startDirectory) {
  pattern = showDir(ui, pattern, 2, 21, 24, startDirectory);
}

void dir(Ui& ui, std::string& pattern) { dir(ui, pattern, platform::programDirectory()); }

}  // namespace textui
