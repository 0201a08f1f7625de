// The tag file sort's progress in the panel the manager has drawn.
#include <cstdint>
#include <string>
#include <string_view>

#include "pyxlet/tags/tag_sort.hpp"
#include "textui/dialog.hpp"
#include "textui/ui.hpp"

namespace pyxlet {
namespace {

// Texts at column 25 of rows 8 to 16, numbers at column 50. The manager's
// frame has its inner double line at column 61: nothing the sort writes goes
// beyond column 60.
constexpr textui::Colours kPanel{0, 7};
constexpr int kTextCol = 25, kNumberCol = 50, kLastCol = 60;
constexpr int kMemoryRow = 8, kRunRow = 9, kReadRow = 10, kSortRow = 11, kWriteRow = 12;
constexpr int kMergeRow = 14, kDuplicateRow = 15, kDoneRow = 16;
constexpr int kBarCol = 36, kBarCells = 20;
// Counts between two multiples are not drawn while lines are read or written: 8192 shows, 8193
// does not. readDone() and writeDone() put in the exact totals.
constexpr unsigned kShowEvery = 4096;  // lines between updates of the numbers

// The leading blank parts the number from a label's dots and lets mergeStarted() join " 1 +" and "
// 5" into " 1 + 5".
std::string number(uint64_t n) { return " " + std::to_string(n); }

// Turns the sort's reports into text on fixed rows. Where a row has a label and a number, the
// label must be drawn first, because its trailing blank can fall on column 50, where the number
// starts.
class Panel final : public TagSortProgress {
 public:
  explicit Panel(textui::Ui& ui) : ui_(ui) {}

  void busy() override {
    textui::beep(ui_);
    text(kMemoryRow, "Another tag file sort is running...");
    textui::pause(ui_, 3.0);
  }
  void memory(long runSize) override {
    text(kMemoryRow, "Memory for" + number(static_cast<uint64_t>(runSize)) + " lines per sort run.");
  }
  void insufficientMemory() override {
    textui::beep(ui_);
    text(kReadRow, "Insufficient memory available...");
    textui::pause(ui_, 3.0);
  }
  void runStarted(int run, uint64_t linesRead) override {
    text(kRunRow, "Run ....................." + number(static_cast<uint64_t>(run)));
    // Each run reuses the read, sort and write rows, so the figures of the run before are wiped
    // first. The duplicates row is left alone, as duplicate() draws its label only at a count of
    // 1.
    for (int row = kReadRow; row <= kWriteRow; ++row) clearRow(row);
    text(kReadRow, "Reading tag lines ....... ");
    value(kReadRow, linesRead);
  }
  void lineRead(uint64_t linesRead) override {
    if (linesRead % kShowEvery == 0) value(kReadRow, linesRead);
  }
  void readDone(uint64_t linesRead) override { value(kReadRow, linesRead); }
  void sortStarted() override { text(kSortRow, "Sorting..."); }
  // The sorting bar grows to 20 cells and shrinks back, one step a partition.
  void sortStep() override {
    // The length goes 1, 2 .. 20, 19 .. 1, 2, a cycle of 38 steps, and is 0 only before the first
    // step and after sortDone(). The blank printed behind the bar wipes the cell given up when it
    // shrinks.
    barLength_ += barGrowing_ ? 1 : -1;
    if (barLength_ >= kBarCells) barGrowing_ = false;
    if (barLength_ <= 1) barGrowing_ = true;
    textui::printAt(ui_, kSortRow, kBarCol, std::string(static_cast<size_t>(barLength_), '\xB2') + " ", kPanel);
  }
  void sortDone() override {
    textui::printAt(ui_, kSortRow, kBarCol, std::string(kBarCells, ' '), kPanel);
    barLength_ = 0;
    barGrowing_ = true;
  }
  void writeStarted() override { text(kWriteRow, "Writing tag lines ......."); }
  void lineWritten(uint64_t written) override {
    if (written % kShowEvery == 0) value(kWriteRow, written);
  }
  void writeDone(uint64_t written, uint64_t duplicates) override {
    value(kWriteRow, written);
    if (duplicates > 0) value(kDuplicateRow, duplicates);
  }
  void duplicate(uint64_t duplicates) override {
    duplicates_ = duplicates;
    if (duplicates == 1) {
      text(kDuplicateRow, "Removed duplicates ......");
      value(kDuplicateRow, duplicates);
    }
    // Outside a merge the number stands at 1 after the first duplicate until writeDone() draws the
    // total.
    if (merging_ && duplicates % kShowEvery == 0) value(kDuplicateRow, duplicates);
  }
  void mergeStarted(int runs) override {
    text(kMergeRow, "Merging Temp Files ...... ");
    value(kMergeRow, " 1 +" + number(static_cast<uint64_t>(runs)));
    merging_ = true;
  }
  void mergeDone(uint64_t duplicates) override {
    if (duplicates > 0) value(kDuplicateRow, duplicates);
    merging_ = false;
  }
  void done() override {
    text(kDoneRow, "Done!");
    textui::pause(ui_, 2.0);
  }
  void checkpoint() override {
    // Brings the count up to date during a merge, between the multiples of kShowEvery, before the
    // screen is presented.
    if (merging_ && duplicates_ > 0) value(kDuplicateRow, duplicates_);
    textui::present(ui_);
  }

 private:
  void text(int row, std::string_view s) { put(row, kTextCol, s); }
  void value(int row, uint64_t n) { put(row, kNumberCol, number(n)); }
  void value(int row, std::string_view s) { put(row, kNumberCol, s); }
  void clearRow(int row) { text(row, std::string(kLastCol - kTextCol + 1, ' ')); }
  // Cut at the panel's last column, so that the frame stays whole.
  void put(int row, int col, std::string_view s) {
    // At column 50 this leaves 60 - 50 + 1 = 11 characters: the leading blank and ten digits.
    textui::printAt(ui_, row, col, s.substr(0, static_cast<size_t>(kLastCol - col + 1)), kPanel);
  }

  textui::Ui& ui_;
  int barLength_ = 0;
  bool barGrowing_ = true;
  bool merging_ = false;
  uint64_t duplicates_ = 0;
};

}  // namespace

TagSortResult sortTagFile(textui::Ui& ui, std::string_view tagFile, std::string_view programDir,
                          const TagSortOptions& options) {
  // The panel lives only as long as this call. Being a TagSortProgress, it selects the overload
  // that takes a progress object, so the call below does not come back here.
  Panel panel(ui);
  return sortTagFile(panel, tagFile, programDir, options);
}

}  // namespace pyxlet
