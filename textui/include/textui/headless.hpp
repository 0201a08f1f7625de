#pragma once
// A backend without a terminal: it plays a key script against a clock that
// only moves when told, and keeps every distinct frame it is shown, so that
// each dialog can be driven and inspected by a test.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "textui/backend.hpp"
#include "textui/key_notation.hpp"

namespace textui {

// The script ran out while the program still waited for input: without this
// a test of a faulty dialog would hang.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One presented screen.
struct Frame {
  std::vector<std::string> text;   // row r at text[r - 1], UTF-8 glyphs
  std::vector<std::string> bytes;  // the same rows as CP437 bytes
  std::vector<std::vector<uint8_t>> attrs;
  Cursor cursor;
  bool blink = true;

  int rows() const { return static_cast<int>(text.size()); }
  // UTF-8 of the cells row/col .. col + length - 1 (cut at the screen edge);
  // "" outside the screen.
  std::string textAt(int row, int col, int length) const;
  // 0 outside the screen.
  uint8_t attrAt(int row, int col) const;
  // All rows, each followed by "\n".
  std::string dump() const;
  bool operator==(const Frame&) const = default;
};

struct HeadlessConfig {
  int rows = 25;  // below 25 the model keeps 25 rows and the terminal shows these
  bool colour = true;
  bool mouse = true;
};

class HeadlessBackend final : public Backend {
 public:
  // The clock must outlive the backend; waits and idle polls advance it
  // through sleepMs. Throws KeyScriptError for a bad script.
  HeadlessBackend(platform::Clock& clock, std::string_view script = {}, HeadlessConfig config = {});

  // More scripted input, played after what is left.
  void addScript(std::string_view script);
  void push(const InputEvent& event);
  bool scriptDone() const { return script_.empty(); }

  int rows() const override { return rows_; }
  int visibleRows() const override { return visibleRows_; }
  bool colourDisplay() const override { return config_.colour; }
  bool mouseAvailable() const override { return config_.mouse; }
  void present(const Screen& screen) override;
  std::optional<InputEvent> poll(int timeoutMs) override;
  void bell() override { ++bells_; }
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }
  platform::Clock& clock() override { return clock_; }

  // Frames in the order shown (a present() without a change adds none). The
  // oldest are dropped beyond kMaxFrames.
  static constexpr size_t kMaxFrames = 1000;
  const std::deque<Frame>& frames() const { return frames_; }
  // The latest frame (a blank 25-row one before the first present()).
  const Frame& lastFrame() const;
  std::string textAt(int row, int col, int length) const {
    return lastFrame().textAt(row, col, length);
  }
  uint8_t attrAt(int row, int col) const { return lastFrame().attrAt(row, col); }
  std::string rowText(int row) const { return lastFrame().textAt(row, 1, Screen::kCols); }
  std::string screenText() const { return lastFrame().dump(); }

  int bells() const { return bells_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  int presents() const { return presents_; }

  // Limits on waiting with an empty script, after which poll() throws
  // ScriptExhausted.
  static constexpr int kMaxEmptyPolls = 100000;
  static constexpr int64_t kMaxIdleMs = 10 * 60 * 1000;

 private:
  void idle(int ms);

  platform::Clock& clock_;
  HeadlessConfig config_;
  int rows_;
  int visibleRows_;
  std::deque<ScriptItem> script_;
  int pendingWaitMs_ = -1;  // what is left of a <wait:MS> at the front
  std::deque<Frame> frames_;
  // The screen and change count last shown, to skip rebuilding a frame
  // when nothing changed.
  const Screen* lastScreen_ = nullptr;
  uint64_t lastGeneration_ = 0;
  int emptyPolls_ = 0;
  int64_t idleMs_ = 0;
  int bells_ = 0, suspends_ = 0, resumes_ = 0, presents_ = 0;
};

}  // namespace textui
