#include "pyxlet/run/quote_ratio.hpp"

#include <cerrno>
#include <limits>
#include <optional>

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"

namespace pyxlet {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr size_t kBlock = 65536;

// The box lines: 15 blanks before each label, then the bar in its frame.
constexpr std::string_view kIndent = "               ";
constexpr int kBarLength = 50;
constexpr char kShade = '\xB0';     // light shade
constexpr char kHalfBlock = '\xDD';  // left half block
constexpr textui::Rect kBar{16, 15, 16, 64};
constexpr textui::Rect kBlindBlank{12, 14, 14, 28};
constexpr int kBlindCursorRow = 14, kBlindCursorCol = 29;
constexpr int kLoudRatio = 80;
constexpr int kTones = 4;
constexpr int kToneMs = 27;  // half a clock tick
constexpr double kShownSeconds = 3.0;

// The bar's colours: green, cyan, yellow, red as the quoting grows, each on
// the dark form of its colour.
textui::Colours barColours(int ratio, bool colour) {
  if (!colour) return {15, 7};
  const int fg = ratio < 40 ? 10 : ratio < 60 ? 11 : ratio < 80 ? 14 : 12;
  return {fg, fg - 8};
}

std::string number(int32_t n) { return " " + std::to_string(n); }

std::string boxText(const QuoteCounts& counts, int ratio) {
  const std::string rule(kBarLength, '\xCD');
  std::string bar(kBarLength, kShade);
  bar.replace(0, static_cast<size_t>(ratio / 2), static_cast<size_t>(ratio / 2), kHalfBlock);
  std::string text;
  text += std::string(kIndent) + "Quoted lines :" + number(counts.quotedLines);
  text += "|" + std::string(kIndent) + "Text lines   :" + number(counts.textLines);
  text += "|" + std::string(kIndent) + "Quote ratio  :" + number(ratio);
  text += "|\xC9" + rule + "\xBB";
  text += "|\xBA" + bar + "\xBA";
  text += "|\xC8" + rule + "\xBC";
  return text;
}

// The terminal has no speaker frequencies: a tone is a bell that lasts.
void tone(textui::Ui& ui) {
  textui::beep(ui);
  ui.term.clock().sleepMs(kToneMs);
}

}  // namespace

QuoteLineKind quoteLineKind(std::string_view head, bool blank) {
  if (blank) return QuoteLineKind::Blank;
  const size_t quote = head.find('>');
  if (quote != std::string_view::npos && quote < QuoteCounter::kHead) return QuoteLineKind::Quoted;
  if (head.starts_with('\x01') || head.starts_with("--- Mar") || head.starts_with(" * Ori"))
    return QuoteLineKind::NotCounted;
  return QuoteLineKind::Text;
}

int quoteRatioOf(const QuoteCounts& counts) {
  const int64_t total = int64_t{counts.quotedChars} + counts.textChars;
  if (total <= 0) return 0;
  return static_cast<int>(int64_t{counts.quotedChars} * 100 / total);
}

void QuoteCounter::feed(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size() && !full_) {
    if (afterCr_) {
      afterCr_ = false;
      if (bytes[pos] == '\n') {
        ++pos;
        continue;
      }
    }
    const size_t end = bytes.find_first_of("\r\n", pos);
    const std::string_view part =
        bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (head_.size() < kHead) head_.append(part.substr(0, kHead - head_.size()));
    if (blank_ && !platform::isBlank(part)) blank_ = false;
    length_ += part.size();
    if (end == std::string_view::npos) break;
    endLine();
    afterCr_ = bytes[end] == '\r';
    pos = end + 1;
  }
}

void QuoteCounter::finish() {
  if (length_ > 0) endLine();
  afterCr_ = false;
}

void QuoteCounter::endLine() {
  const QuoteLineKind kind = quoteLineKind(head_, blank_);
  const uint64_t length = length_;
  head_.clear();
  length_ = 0;
  blank_ = true;
  if (full_ || kind == QuoteLineKind::Blank || kind == QuoteLineKind::NotCounted) return;
  int32_t& lines = kind == QuoteLineKind::Quoted ? counts_.quotedLines : counts_.textLines;
  int32_t& chars = kind == QuoteLineKind::Quoted ? counts_.quotedChars : counts_.textChars;
  // A counted line has at least one character, so the line counters can
  // only reach their limit after the character counters have.
  if (length > static_cast<uint64_t>(kMax - chars)) {
    full_ = true;
    return;
  }
  chars += static_cast<int32_t>(length);
  ++lines;
}

QuoteFileCount countQuotes(std::string_view messageFile) {
  QuoteFileCount result;
  platform::Result<platform::File> in = platform::File::open(messageFile, platform::Access::Read);
  if (!in) {
    result.exists = in.error() != ENOENT && in.error() != ENOTDIR;
    result.error = result.exists ? in.error() : 0;
    return result;
  }
  result.exists = true;
  QuoteCounter counter;
  std::string block(kBlock, '\0');
  while (!counter.full()) {
    const long n = in->read(block.data(), block.size());
    if (n < 0) {
      result.error = in->lastError();
      break;
    }
    if (n == 0) break;
    counter.feed(std::string_view(block.data(), static_cast<size_t>(n)));
  }
  counter.finish();
  result.counts = counter.counts();
  return result;
}

void showQuoteRatio(textui::Ui& ui, const QuoteCounts& counts, bool colour) {
  const int ratio = quoteRatioOf(counts);
  if (ratio == 0) return;
  const std::string text = boxText(counts, ratio);
  const bool blind = ui.blindSupport;
  // The box fills the screen, so a resize draws it again whole.
  textui::Dialog<> box;
  box.draw = [&](textui::Ui& u) {
    textui::drawMessageBox(u, text);
    textui::fillRect(u, kBar, textui::kKeep, barColours(ratio, colour));
    if (!blind) return;
    // The numbers stand alone for a screen reader, the cursor on the ratio.
    textui::fillRect(u, kBlindBlank, ' ', textui::getColour(u));
    textui::setCursor(u, kBlindCursorRow, kBlindCursorCol);
    textui::showCursor(u, true);
  };
  bool rung = false;
  box.beforeWait = [&](textui::Ui& u) {
    if (!blind || rung) return;
    rung = true;
    textui::present(u);  // the box is up while it rings
    textui::beep(u);
    if (ratio >= kLoudRatio) {
      for (int i = 0; i < kTones; ++i) tone(u);
      textui::beep(u);
    }
  };
  // The key that ends the wait is dropped.
  box.onKey = [](textui::Ui&, int) { return textui::Outcome<std::monostate>::leave(); };
  if (!blind) {
    box.coding = textui::KeyCoding::Sign;
    box.seconds = kShownSeconds;
  }
  textui::runDialog(ui, box);
  textui::setColour(ui, {7, 0});
}

int quoteRatio(textui::Ui& ui, std::string_view messageFile, bool colour) {
  const QuoteFileCount found = countQuotes(messageFile);
  if (!found.exists) return 0;
  if (found.error != 0) return found.error;
  showQuoteRatio(ui, found.counts, colour);
  return 0;
}

}  // namespace pyxlet
