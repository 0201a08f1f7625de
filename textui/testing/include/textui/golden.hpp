#pragma once
// Golden screens: a headless frame compared with a reviewed file in the
// test folder's golden/ directory. A test calls
//
//   expectGolden(frame, "message_hello");   // tests/golden/message_hello.txt
//
// The file holds the text rows (code page 437 shown as UTF-8) between bars,
// then one character per cell naming its attribute, and a legend that maps
// each character to its attribute byte and colours ("a = 70 black on light
// grey"). Golden files are written from the rules of the screen, by the
// generators beside them (*_golden.py, drawing with golden_screen.py); a
// mismatch reports the first differing rows and cells and leaves the
// program's frame in the build tree (golden-actual/NAME.txt) for a
// side-by-side look.
//
// PYX_UPDATE_GOLDEN=1 rewrites the files from the frames instead, for review
// before committing; under CI (CI=true) that is refused and the test fails.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/headless.hpp"

namespace textui {

namespace golden {

// The screen a golden file describes.
struct Expected {
  std::vector<std::vector<std::string>> cells;  // [row][col]: the glyph, UTF-8
  std::vector<std::vector<uint8_t>> attrs;      // [row][col]
  bool blink = true;
  Cursor cursor;  // position and shape count only when visible
};

// "70 black on light grey"; with blinking on, bit 7 blinks instead of
// brightening the background ("F4 red on blue, blinking").
std::string describeAttribute(uint8_t attr, bool blink);

// The file text for a frame. The note is the file's first comment line.
std::string render(const Frame& frame, std::string_view note);

// Parses a golden file; nullopt and an error naming the line when malformed
// (a legend whose colour names contradict its byte counts as malformed).
std::optional<Expected> parse(std::string_view file, std::string& error);

// "" when the frame shows what is expected; otherwise the first differing
// rows of text, the first differing cells of attributes, cursor and blink.
std::string compare(const Expected& expected, const Frame& frame);

struct Place {
  std::string goldenDir;  // the test folder's golden/
  std::string actualDir;  // where a differing frame is left for review
};

struct Mode {
  bool update = false;  // PYX_UPDATE_GOLDEN=1
  bool ci = false;      // CI=true
  static Mode fromEnvironment();
};

// The whole check of one frame against golden/NAME.txt: "" when it passes,
// else the failure report. In update mode the file is rewritten (refused
// under CI).
std::string check(const Frame& frame, std::string_view name, const Place& place, Mode mode);

// check() with the environment's mode, reported as a test failure at the
// caller's line.
void expectAt(const Frame& frame, std::string_view name, const Place& place, const char* file,
              int line);

}  // namespace golden

#if defined(PYX_GOLDEN_DIR) && defined(PYX_GOLDEN_ACTUAL_DIR)
// Found by argument-dependent lookup: a plain expectGolden(frame, "name")
// works in any test namespace.
inline void expectGolden(const Frame& frame, std::string_view name,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  golden::expectAt(frame, name, {PYX_GOLDEN_DIR, PYX_GOLDEN_ACTUAL_DIR}, file, line);
}
#endif

}  // namespace textui
