/*
 * Shows a two-part credits screen: name plates drift and bounce under two scrolling banners until
 * a key is pressed, then stand gathered in a grid until the next one. One Credits object holds the
 * plates and the banner counter, and both dialogs are built from it and capture its address, so it
 * has to outlive them. Movement happens only when a timed wait returns without a key; drawing
 * reads the state and never changes it, so a repaint does not advance the animation.
 */
#include "pyxlet/tags/tag_manager_credits.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "textui/boxes.hpp"
#include "textui/dialog.hpp"

namespace pyxlet {

namespace {

using textui::Screen;
using textui::Ui;

constexpr int kPlateWidth = 17;
constexpr double kStepSeconds = 0.08;

constexpr std::array<std::string_view, 2> kBanners = {
    "Made by the people below, with thanks to every tester",
    "Press a key to gather them, another to go back",
};
// The number of names sets the size of plates_, and drawGathered lays them out three to a row, so
// nine names fill three rows.
constexpr std::array<std::string_view, 9> kNames = {
    "Idris Vanterpool", "Maren Holloway", "Tobiah Quennell", "Solveig Arkwright", "Per Lindqvast",
    "Ottilie Brisbane", "Cassian Moreau", "Wendeline Tapp",  "Rufus Okonkwe",
};

struct Plate {
  std::string text;  // 17 characters, name centred
  int row, col, rowStep, colStep;
  int fg, bg;
};

std::string centred(std::string_view text, int width) {
  if (static_cast<int>(text.size()) >= width)
    return std::string(text.substr(0, static_cast<size_t>(width)));
  // An odd remainder goes to the right: a name of 14 characters in a width of 17 gets 1 blank
  // before it and 2 after.
  const size_t left = (static_cast<size_t>(width) - text.size()) / 2;
  std::string out(left, ' ');
  out += text;
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// Moves one step, turning back at the screen edges.
void step(Plate& p, int rows) {
  const int maxRow = rows, maxCol = Screen::kCols - kPlateWidth + 1;
  // The target is tested before the move, so a plate at column 2 with step -2 would reach 0; it
  // turns and lands on column 4 instead. Row 3 is the upper bound because the banners use rows 1
  // and 2.
  if (p.row + p.rowStep < 3 || p.row + p.rowStep > maxRow) p.rowStep = -p.rowStep;
  if (p.col + p.colStep < 1 || p.col + p.colStep > maxCol) p.colStep = -p.colStep;
  p.row += p.rowStep;
  p.col += p.colStep;
}

void blank(Ui& ui, int bg) {
  textui::setColour(ui, {15, bg});
  textui::clearScreen(ui);
  textui::showCursor(ui, false);
}

class Credits {
 public:
  explicit Credits(const Ui& ui) : screenBg_(ui.colourDisplay ? 1 : 0) {
    for (size_t i = 0; i < plates_.size(); ++i) {
      const int n = static_cast<int>(i);
      // Start places come from the index alone, so they repeat for the same screen size. Odd
      // plates start downwards and even ones upwards; every third, from plate 0, starts to the
      // left.
      plates_[i] = Plate{centred(kNames[i], kPlateWidth),
                         3 + (n * 7) % (ui.screen.rows() - 3),
                         1 + (n * 23) % (Screen::kCols - kPlateWidth),
                         n % 2 ? 1 : -1,
                         n % 3 ? 2 : -2,
                         ui.colourDisplay ? 15 : 0,
                         ui.colourDisplay ? 2 + n % 6 : 7};
    }
  }

  // The plates drift one step each time the step's time runs out, until a key.
  textui::Dialog<> drifting() {
    textui::Dialog<> d;
    d.coding = textui::KeyCoding::Sign;
    d.draw = [this](Ui& u) { drawDrifting(u); };
    d.read = [](Ui& u) { return textui::waitKeyTimedOrResize(u, kStepSeconds); };
    d.onKey = [this](Ui& u, int k) {
      if (k != 0) return textui::Outcome<std::monostate>::leave();
      for (Plate& p : plates_) step(p, u.screen.rows());
      ++banner_;
      return textui::Outcome<std::monostate>::redraw();
    };
    return d;
  }

  // The plates gathered, until a key.
  textui::Dialog<> gathered() {
    textui::Dialog<> d;
    d.coding = textui::KeyCoding::Sign;
    d.draw = [this](Ui& u) { drawGathered(u); };
    d.onKey = [](Ui&, int) { return textui::Outcome<std::monostate>::leave(); };
    return d;
  }

 private:
  void drawDrifting(Ui& ui) const {
    blank(ui, screenBg_);
    // The banners scroll through the top two rows, one the other way round.
    for (size_t b = 0; b < kBanners.size(); ++b) {
      const int len = static_cast<int>(kBanners[b].size());
      // One pass takes the screen width plus the text length, so a banner enters from beyond one
      // edge and leaves by the other before it repeats.
      const int span = Screen::kCols + len;
      const int offset = b == 0 ? banner_ % span : span - 1 - banner_ % span;
      const int col = Screen::kCols - offset + 1;
      // Only the part on the screen is written: a print would run on into
      // the next row.
      const int first = std::max(col, 1);
      // Characters left of column 1 are skipped: at col -4, first is 1 and skip is 5. At col kCols
      // + 1, shown is 0 and nothing is printed.
      const int skip = first - col;
      const int shown = std::min(len - skip, Screen::kCols - first + 1);
      if (shown > 0)
        textui::printAt(ui, 1 + static_cast<int>(b), first,
                        kBanners[b].substr(static_cast<size_t>(skip), static_cast<size_t>(shown)),
                        {14, screenBg_});
    }
    for (const Plate& p : plates_) textui::printAt(ui, p.row, p.col, p.text, {p.fg, p.bg});
  }

  void drawGathered(Ui& ui) const {
    blank(ui, screenBg_);
    for (size_t b = 0; b < kBanners.size(); ++b)
      textui::printAt(ui, 3 + static_cast<int>(b), 41 - static_cast<int>(kBanners[b].size()) / 2,
                      kBanners[b], {14, screenBg_});
    for (size_t i = 0; i < plates_.size(); ++i) {
      const int n = static_cast<int>(i);
      // Rows are 8, 12 and 16 and columns 5, 32 and 59; the drift positions in the plates are not
      // used here.
      textui::printAt(ui, 8 + (n / 3) * 4, 5 + (n % 3) * 27, plates_[i].text,
                      {plates_[i].fg, plates_[i].bg});
    }
  }

  const int screenBg_;
  std::array<Plate, kNames.size()> plates_;
  int banner_ = 0;
};

}  // namespace

void creditsScreen(Ui& ui) {
  const textui::ScreenScope scope(ui);
  Credits credits(ui);
  textui::runDialog(ui, credits.drifting());
  textui::runDialog(ui, credits.gathered());
}

}  // namespace pyxlet
