// The credits screen: name plates drift over the screen until a key gathers
// them into three rows of three; the next key ends it.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "textui/boxes.hpp"
#include "textui/dialog.hpp"

namespace textui {

namespace {

constexpr int kPlateWidth = 17;
constexpr double kStepSeconds = 0.08;

constexpr std::array<std::string_view, 2> kBanners = {
    "Made by the people below, with thanks to every tester",
    "Press a key to gather them, another to go back",
};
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
  const size_t left = (static_cast<size_t>(width) - text.size()) / 2;
  std::string out(left, ' ');
  out += text;
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// Moves one step, turning back at the screen edges.
void step(Plate& p, int rows) {
  const int maxRow = rows, maxCol = Screen::kCols - kPlateWidth + 1;
  if (p.row + p.rowStep < 3 || p.row + p.rowStep > maxRow) p.rowStep = -p.rowStep;
  if (p.col + p.colStep < 1 || p.col + p.colStep > maxCol) p.colStep = -p.colStep;
  p.row += p.rowStep;
  p.col += p.colStep;
}

void blank(Ui& ui, int bg) {
  setColour(ui, {15, bg});
  clearScreen(ui);
  showCursor(ui, false);
}

}  // namespace

void creditsScreen(Ui& ui) {
  const ScreenScope scope(ui);
  const int screenBg = ui.colourDisplay ? 1 : 0;
  std::array<Plate, kNames.size()> plates;
  for (size_t i = 0; i < plates.size(); ++i) {
    const int n = static_cast<int>(i);
    plates[i] = Plate{centred(kNames[i], kPlateWidth),
                      3 + (n * 7) % (ui.screen.rows() - 3),
                      1 + (n * 23) % (Screen::kCols - kPlateWidth),
                      n % 2 ? 1 : -1,
                      n % 3 ? 2 : -2,
                      ui.colourDisplay ? 15 : 0,
                      ui.colourDisplay ? 2 + n % 6 : 7};
  }
  int banner = 0;
  for (;;) {
    blank(ui, screenBg);
    // The banners scroll through the top two rows, one the other way round.
    for (size_t b = 0; b < kBanners.size(); ++b) {
      const int len = static_cast<int>(kBanners[b].size());
      const int span = Screen::kCols + len;
      const int offset = b == 0 ? banner % span : span - 1 - banner % span;
      const int col = Screen::kCols - offset + 1;
      // Only the part on the screen is written: a print would run on into
      // the next row.
      const int first = std::max(col, 1);
      const int skip = first - col;
      const int shown = std::min(len - skip, Screen::kCols - first + 1);
      if (shown > 0)
        printAt(ui, 1 + static_cast<int>(b), first,
                kBanners[b].substr(static_cast<size_t>(skip), static_cast<size_t>(shown)),
                {14, screenBg});
    }
    for (const Plate& p : plates) printAt(ui, p.row, p.col, p.text, {p.fg, p.bg});
    if (waitKeyTimed(ui, kStepSeconds) != 0) break;
    for (Plate& p : plates) step(p, ui.screen.rows());
    ++banner;
  }
  blank(ui, screenBg);
  for (size_t b = 0; b < kBanners.size(); ++b)
    printAt(ui, 3 + static_cast<int>(b), 41 - static_cast<int>(kBanners[b].size()) / 2, kBanners[b],
            {14, screenBg});
  for (size_t i = 0; i < plates.size(); ++i) {
    const int n = static_cast<int>(i);
    printAt(ui, 8 + (n / 3) * 4, 5 + (n % 3) * 27, plates[i].text, {plates[i].fg, plates[i].bg});
  }
  getKey(ui);
}

}  // namespace textui
