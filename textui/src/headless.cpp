/*
 * Runs the user interface without a terminal: poll feeds it events from a parsed key script, and
 * present records what it draws as frames. Waiting goes through the given clock, both for scripted
 * pauses and for timed polls that find the script empty. Once the script has run dry, a poll
 * without a timeout, or too many or too long timed ones, throws ScriptExhausted.
 */
#include "textui/headless.hpp"

#include <algorithm>
#include <type_traits>

#include "textui/cp437.hpp"

namespace textui {

namespace {

Frame frameOf(const Screen& screen) {
  Frame f;
  for (int row = 1; row <= screen.rows(); ++row) {
    f.bytes.push_back(screen.rowBytes(row));
    f.text.push_back(cp437ToUtf8(f.bytes.back()));
    f.attrs.push_back(screen.rowAttrs(row));
  }
  f.cursor = screen.cursor;
  f.blink = screen.blink;
  return f;
}

}  // namespace

// Rows and columns count from 1; a length past the end of the row is cut there.
std::string Frame::textAt(int row, int col, int length) const {
  if (row < 1 || row > rows() || col < 1 || col > Screen::kCols || length <= 0) return {};
  const std::string& line = bytes[static_cast<size_t>(row - 1)];
  return cp437ToUtf8(
      std::string_view(line).substr(static_cast<size_t>(col - 1), static_cast<size_t>(length)));
}

uint8_t Frame::attrAt(int row, int col) const {
  if (row < 1 || row > rows() || col < 1 || col > Screen::kCols) return 0;
  return attrs[static_cast<size_t>(row - 1)][static_cast<size_t>(col - 1)];
}

std::string Frame::dump() const {
  std::string out;
  for (const std::string& line : text) out += line + "\n";
  return out;
}

HeadlessBackend::HeadlessBackend(platform::Clock& clock, std::string_view script,
                                 HeadlessConfig config)
    : clock_(clock),
      config_(config),
      rows_(std::clamp(config.rows, Screen::kMinRows, Screen::kMaxRows)),
      visibleRows_(std::clamp(config.rows, 1, Screen::kMaxRows)) {
  addScript(script);
}

void HeadlessBackend::addScript(std::string_view script) {
  for (ScriptItem& item : parseKeyScript(script)) script_.push_back(std::move(item));
}

void HeadlessBackend::push(const InputEvent& event) { script_.emplace_back(event); }

const Frame& HeadlessBackend::lastFrame() const {
  static const Frame blank = frameOf(Screen{});
  return frames_.empty() ? blank : frames_.back();
}

void HeadlessBackend::present(const Screen& screen) {
  ++presents_;
  // The same screen at the same generation, cursor and blink needs no new frame, so the copying
  // and conversion are spared.
  if (!frames_.empty() && lastScreen_ == &screen && lastGeneration_ == screen.generation() &&
      frames_.back().cursor == screen.cursor && frames_.back().blink == screen.blink)
    return;
  lastScreen_ = &screen;
  lastGeneration_ = screen.generation();
  Frame f = frameOf(screen);
  // A redraw that ends in the same picture adds no frame, but its generation is already noted for
  // the quick check above.
  if (!frames_.empty() && frames_.back() == f) return;
  frames_.push_back(std::move(f));
  if (frames_.size() > kMaxFrames) frames_.pop_front();
}

void HeadlessBackend::idle(int ms) {
  if (++emptyPolls_ > kMaxEmptyPolls || idleMs_ + ms > kMaxIdleMs)
    throw ScriptExhausted("key script exhausted while the program still waits for input");
  idleMs_ += ms;
  clock_.sleepMs(ms);
}

std::optional<InputEvent> HeadlessBackend::poll(int timeoutMs) {
  for (;;) {
    if (script_.empty()) {
      if (timeoutMs < 0)
        throw ScriptExhausted("key script exhausted while the program waits for ever");
      idle(timeoutMs);
      return std::nullopt;
    }
    // The limits in idle() count only polls since the script last had an item.
    emptyPolls_ = 0;
    idleMs_ = 0;
    ScriptItem& front = script_.front();
    if (const auto* wait = std::get_if<ScriptWait>(&front)) {
      // A negative value means the pause at the front has not begun; otherwise it is what earlier
      // polls left of it.
      if (pendingWaitMs_ < 0) pendingWaitMs_ = wait->ms;
      if (timeoutMs >= 0 && pendingWaitMs_ > timeoutMs) {
        // Even a quick look takes a moment, so a caller that only ever looks
        // still gets through the pause.
        const int step = std::max(timeoutMs, 1);
        clock_.sleepMs(step);
        pendingWaitMs_ -= step;
        return std::nullopt;
      }
      clock_.sleepMs(pendingWaitMs_);
      // The rest of the timeout goes to the next item. With a pause of 50 and polls of 20, two
      // polls leave 30 and then 10; the third sleeps 10 and goes on with 10.
      if (timeoutMs >= 0) timeoutMs -= pendingWaitMs_;
      pendingWaitMs_ = -1;
      script_.pop_front();
      continue;
    }
    if (const auto* resize = std::get_if<ScriptResize>(&front)) {
      rows_ = std::clamp(resize->rows, Screen::kMinRows, Screen::kMaxRows);
      visibleRows_ = std::clamp(resize->rows, 1, Screen::kMaxRows);
      script_.pop_front();
      InputEvent e;
      e.kind = InputEvent::Kind::Resize;
      e.row = rows_;
      e.col = Screen::kCols;
      return e;
    }
    // Copied before the pop, which ends the life of what front refers to.
    InputEvent e = std::get<InputEvent>(front);
    script_.pop_front();
    return e;
  }
}

}  // namespace textui
