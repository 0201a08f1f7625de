// The text browser over an arbitrary file and key sequence, on the headless
// backend. No exception escapes, the colours and the cursor come back, and
// every screen it shows agrees with a plain model that holds the whole file
// in memory: lines end at a line feed, carriage returns are skipped, a tab
// moves to the next multiple of 8 columns, Down/Up/PgDn/PgUp/End/Home move
// the first line shown, Right/Left/Tab/Shift+Tab/Ctrl+Right/Ctrl+Left the
// sideways offset, and the area follows the terminal's size. The model is
// exact for files whose lines fit one read piece (kLongestLine); a longer
// line is cut into pieces of that length, whose edges going back may differ
// from those going forward, so for such files only the other checks apply.
//
// Input shape: byte 0 picks the view:
//   bits 0-1  title: none, on the first row, on the last row, none;
//   bit 2     seven-bit display;
//   bits 3-4  the area: the whole screen, a box, one row, from row 20 down
//             past the last row (it then follows the last row);
//   bit 5     text attribute 0 (the current colours) instead of 0x2F;
//   bit 6     title attribute 0 (the inverse colours) instead of 0x4E;
//   bit 7     tab width 3 instead of 0 (8);
// byte 1 stretches the file: 0 as given, 1 to about half the read window
// (16 368 bytes, +-32 from bits 2-7), 2 to about the whole window, 3 to 70 000
// bytes; the rest is the file, then "\x1a\x1a" and the keys, one byte each
// (bits 0-3 pick one of 16 actions, bits 4-6 the rows of a resize; 0xFE is
// Enter, 0xFF Esc; Esc ends the keys in any case).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/clock.hpp"
#include "textui/browse.hpp"
#include "textui/headless.hpp"
#include "textui/text_window.hpp"
#include "textui/ui.hpp"

using namespace textui;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr uint64_t kPiece = TextWindow::kLongestLine;
constexpr uint8_t kFillAttr = 0x5C;  // neither the text's nor the title's
constexpr int kTabStop = 8;

enum class Act { Down, Up, PgDn, PgUp, End, Home, Right, Left, Tab, CtrlRight, ShiftTab, CtrlLeft, Other,
                 Click, Resize, F1, Enter, Esc };

constexpr const char* kTokens[] = {"<Down>", "<Up>", "<PgDn>", "<PgUp>", "<End>", "<Home>", "<Right>",
                                   "<Left>", "<Tab>", "<C-Right>", "<S-Tab>", "<C-Left>", "x",
                                   "<click:3,3>", "", "<F1>", "<Enter>", "<Esc>"};
constexpr int kResizeRows[] = {25, 20, 30, 60, 24, 43, 1, 26};

struct Key {
  Act act;
  int rows = 25;  // of a resize
};

// The cells of the area as shown: each row's characters, then its attributes.
// Cells whose attribute the rules leave open (a title row's cells past the
// title) carry attribute 0 on both sides.
using AreaCells = std::vector<std::string>;

// The browser as the rules describe it, over the whole file in memory.
class Model {
 public:
  // For a text whose lines all fit one piece.
  PYXFUZZ_MODEL Model(std::string text, const BrowseView& view, uint8_t textAttr, uint8_t titleAttr,
                      std::string title)
      : text_(std::move(text)), view_(view), textAttr_(textAttr), titleAttr_(titleAttr),
        title_(std::move(title)), follows_(view.area.bottom >= 25) {
    starts_.push_back(0);
    for (size_t p = 0; p < text_.size(); ++p)
      if (text_[p] == '\n') starts_.push_back(p + 1);
    if (starts_.back() != text_.size()) starts_.push_back(text_.size());  // after a last line without its end
  }

  uint64_t size() const { return text_.size(); }

  // The start of the line after the one at `start` (start itself at the end).
  PYXFUZZ_MODEL uint64_t next(uint64_t start) const {
    const auto at = std::upper_bound(starts_.begin(), starts_.end(), start);
    return at == starts_.end() ? start : *at;
  }
  PYXFUZZ_MODEL uint64_t previous(uint64_t start) const {
    const auto at = std::lower_bound(starts_.begin(), starts_.end(), start);
    return at == starts_.begin() ? 0 : *(at - 1);
  }

  PYXFUZZ_MODEL Rect area() const {
    Rect a{std::max(view_.area.top, 1), std::max(view_.area.left, 1), std::min(view_.area.bottom, modelRows_),
           std::min(view_.area.right, 80)};
    const int last = std::clamp(visible_, 1, modelRows_);
    a.bottom = follows_ ? last : std::min(a.bottom, last);
    return a;
  }
  bool titled(const Rect& a) const { return view_.titlePos != 0 && a.bottom > a.top; }
  int textRows(const Rect& a) const { return a.height() - (titled(a) ? 1 : 0); }

  PYXFUZZ_MODEL void resize(int rows) {
    modelRows_ = std::clamp(rows, Screen::kMinRows, Screen::kMaxRows);
    visible_ = std::clamp(rows, 1, Screen::kMaxRows);
  }

  // False for the keys that leave.
  PYXFUZZ_MODEL bool press(Act act) {
    const int rows = std::max(textRows(area()), 1);
    const int tab = view_.tabWidth > 0 ? view_.tabWidth : 8;
    switch (act) {
      case Act::Down: first_ = forward(first_, 1); break;
      case Act::Up: first_ = back(first_, 1); break;
      case Act::PgDn: first_ = forward(first_, rows); break;
      case Act::PgUp: first_ = back(first_, rows); break;
      case Act::End: first_ = back(size(), rows); break;
      case Act::Home: first_ = 0; offset_ = 0; break;
      case Act::Right: sideways(1); break;
      case Act::Left: sideways(-1); break;
      case Act::Tab: case Act::CtrlRight: sideways(tab); break;
      case Act::ShiftTab: case Act::CtrlLeft: sideways(-tab); break;
      case Act::Enter: case Act::Esc: return false;
      default: break;
    }
    return true;
  }

  PYXFUZZ_MODEL AreaCells cells() const {
    const Rect a = area();
    AreaCells out;
    if (a.empty()) return out;
    const bool hasTitle = titled(a);
    const int titleRow = view_.titlePos > 0 ? a.top : a.bottom;
    uint64_t line = first_;
    for (int row = a.top; row <= a.bottom; ++row) {
      std::string chars(static_cast<size_t>(a.width()), ' ');
      std::string attrs(static_cast<size_t>(a.width()), static_cast<char>(textAttr_));
      if (hasTitle && row == titleRow) {
        for (size_t i = 0; i < chars.size(); ++i) {
          if (i >= title_.size()) {
            attrs[i] = 0;  // left as the area's fill found it
            continue;
          }
          const uint64_t at = static_cast<uint64_t>(offset_) + i;  // the title's offset is one more, from 1
          chars[i] = at < title_.size() ? title_[at] : ' ';
          attrs[i] = static_cast<char>(titleAttr_);
        }
      } else {
        const uint64_t end = next(line);
        int64_t column = 0;
        for (uint64_t p = line; p < end && p < size(); ++p) {
          const char c = text_[p];
          if (c == '\n' || c == '\r') continue;
          if (c == '\t') {
            column = (column / kTabStop + 1) * kTabStop;
            continue;
          }
          if (column >= offset_ && column - offset_ < a.width())
            chars[static_cast<size_t>(column - offset_)] = view_.sevenBit ? static_cast<char>(c & 0x7F) : c;
          ++column;
        }
        line = end;
      }
      out.push_back(chars);
      out.push_back(attrs);
    }
    return out;
  }

 private:
  PYXFUZZ_MODEL uint64_t forward(uint64_t pos, int count) const {
    for (int i = 0; i < count; ++i) {
      const uint64_t n = next(pos);
      if (n == pos) break;
      pos = n;
    }
    return pos;
  }
  PYXFUZZ_MODEL uint64_t back(uint64_t pos, int count) const {
    for (int i = 0; i < count && pos > 0; ++i) pos = previous(pos);
    return pos;
  }
  void sideways(int64_t by) { offset_ = std::max<int64_t>(offset_ + by, 0); }

  std::string text_;
  BrowseView view_;
  uint8_t textAttr_, titleAttr_;
  std::string title_;
  std::vector<uint64_t> starts_;  // of every line, and the end
  bool follows_;
  int modelRows_ = 25, visible_ = 25;
  uint64_t first_ = 0;
  int64_t offset_ = 0;
};

// The area's cells in a frame, with the cells `like` leaves open blanked the same way.
PYXFUZZ_MODEL AreaCells cellsOf(const Frame& f, const Rect& a, const AreaCells& like) {
  AreaCells out;
  if (a.empty()) return out;
  for (int row = a.top; row <= a.bottom; ++row) {
    std::string chars, attrs;
    for (int col = a.left; col <= a.right; ++col) {
      const bool inside = row <= f.rows();
      chars += inside ? f.bytes[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)] : '\0';
      attrs += inside ? static_cast<char>(f.attrs[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)]) : '\0';
    }
    out.push_back(chars);
    out.push_back(attrs);
  }
  const size_t n = std::min(out.size(), like.size());
  for (size_t r = 1; r < n; r += 2)
    for (size_t c = 0; c < out[r].size() && c < like[r].size(); ++c)
      if (like[r][c] == 0) out[r][c] = 0;
  return out;
}

PYXFUZZ_MODEL bool allLinesFit(std::string_view text) {
  size_t start = 0;
  for (size_t p = 0; p <= text.size(); ++p) {
    if (p == text.size() || text[p] == '\n') {
      if (p - start > kPiece) return false;
      start = p + 1;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned shape = data[0], stretchTo = data[1];
  const auto parts =
      pyxfuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), "\x1a\x1a", 2);
  std::string text(parts[0]);
  const int wiggle = static_cast<int>(stretchTo >> 2) - 32;
  switch (stretchTo & 3) {
    case 1: text = pyxfuzz::stretch(text, static_cast<size_t>(static_cast<int>(TextWindow::kHalf) + wiggle)); break;
    case 2: text = pyxfuzz::stretch(text, static_cast<size_t>(2 * static_cast<int>(TextWindow::kHalf) + wiggle)); break;
    case 3: text = pyxfuzz::stretch(text, 70000); break;
    default: break;
  }

  static constexpr Rect kAreas[] = {{1, 1, 25, 80}, {5, 10, 15, 60}, {12, 3, 12, 78}, {20, 30, 60, 79}};
  BrowseView view;
  view.area = kAreas[(shape >> 3) & 3];
  view.titlePos = (shape & 3) == 1 ? 1 : (shape & 3) == 2 ? -1 : 0;
  view.sevenBit = shape & 4;
  view.textAttr = (shape & 32) ? 0 : 0x2F;
  view.titleAttr = (shape & 64) ? 0 : 0x4E;
  view.tabWidth = (shape & 128) ? 3 : 0;

  std::vector<Key> keys;
  std::string script;
  for (char c : parts.size() > 1 ? parts[1] : std::string_view()) {
    const auto b = static_cast<unsigned char>(c);
    Key k{b == 0xFE ? Act::Enter : b == 0xFF ? Act::Esc : static_cast<Act>(b & 15)};
    if (k.act == Act::Resize) {
      k.rows = kResizeRows[(b >> 4) & 7];
      script += "<resize:" + std::to_string(k.rows) + ">";
    } else {
      script += kTokens[static_cast<int>(k.act)];
    }
    keys.push_back(k);
    if (k.act == Act::Esc || keys.size() == 100) break;
  }
  if (keys.empty() || keys.back().act != Act::Esc) {
    keys.push_back({Act::Esc});
    script += "<Esc>";
  }

  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  const std::string& name = cleanup.add("BROWSE.TXT");
  pyxfuzz::putFile(name, text);

  platform::FakeClock clock(platform::Date{2026, 12, 22, 2}, 0);
  HeadlessBackend term(clock, script);
  Ui ui(term);
  fillRect(ui, {1, 1, 25, 80}, '#', coloursOf(kFillAttr));
  setColour(ui, {14, 1});
  const Colours colours = getColour(ui);
  const Cursor cursor = ui.screen.cursor;
  const uint8_t textAttr = view.textAttr ? static_cast<uint8_t>(view.textAttr) : attributeOf(colours);
  const uint8_t titleAttr = view.titleAttr ? static_cast<uint8_t>(view.titleAttr)
                                           : inverseTitleAttribute(textAttr, isColourDisplay(ui), blinkEnabled(ui));

  check(browse(ui, "./" + name, view).ok());
  check(getColour(ui) == colours);
  check(ui.screen.cursor.visible == cursor.visible && ui.screen.cursor.startLine == cursor.startLine &&
        ui.screen.cursor.endLine == cursor.endLine);
  if (!allLinesFit(text)) return 0;
  Model model(text, view, textAttr, titleAttr, browseTitle("./" + name));
  if (model.area().empty()) return 0;

  // The screens the model shows after each key, each once in a row, with the
  // area each stands in.
  std::vector<std::pair<Rect, AreaCells>> expected;
  auto note = [&expected](const Rect& a, AreaCells c) {
    if (expected.empty() || expected.back().second != c) expected.emplace_back(a, std::move(c));
  };
  note(model.area(), model.cells());
  for (const Key& k : keys) {
    if (k.act == Act::Resize) {
      model.resize(k.rows);
    } else if (!model.press(k.act)) {
      break;
    }
    note(model.area(), model.cells());
  }
  // The frames shown before the first drawing still hold the fill; from then
  // on each frame is one of the model's screens, in order, and the last one
  // is the model's last.
  const auto& frames = term.frames();
  auto shows = [&](const Frame& f, size_t i) {
    return cellsOf(f, expected[i].first, expected[i].second) == expected[i].second;
  };
  size_t f = 0;
  for (; f < frames.size() && !shows(frames[f], 0); ++f) {
    const Rect& a = expected[0].first;
    for (int row = a.top; row <= a.bottom; ++row)
      check(frames[f].bytes[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(a.left - 1),
                                                                  static_cast<size_t>(a.width())) ==
            std::string(static_cast<size_t>(a.width()), '#'));
  }
  check(f < frames.size());
  size_t at = 0;
  for (; f < frames.size(); ++f) {
    while (at < expected.size() && !shows(frames[f], at)) ++at;
    check(at < expected.size());
  }
  check(shows(frames.back(), expected.size() - 1));
  return 0;
}
