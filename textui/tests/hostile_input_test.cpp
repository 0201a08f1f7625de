// Bytes and numbers from strangers: every drawing call and the script parser
// stay inside their buffers (run under the sanitizers) and never throw
// anything but their documented errors.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "textui/boxes.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

// The length runs from 0 to maxLength inclusive, and the bytes may be zeros, control characters or
// high bytes.
std::string randomBytes(platform::Random& rng, uint32_t maxLength) {
  std::string s(rng.below(maxLength + 1), '\0');
  for (char& c : s) c = static_cast<char>(rng.below(256));
  return s;
}

// Gives -60 to 139, which reaches past all four edges of a screen of 25 rows and 80 columns.
int randomCoordinate(platform::Random& rng) { return static_cast<int>(rng.below(200)) - 60; }

TEST(HostileInput, DrawingWithAnyTextAndCoordinates) {
  // A fixed seed repeats the same sequence on each run, so the traced pass number is enough to
  // find a failure again.
  platform::Random rng(12345);
  testing::UiHarness h;
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    // The corners are not sorted, so rectangles with bottom above top or right before left are
    // drawn as well.
    const int t = randomCoordinate(rng), l = randomCoordinate(rng), b = randomCoordinate(rng),
              r = randomCoordinate(rng);
    const std::string text = randomBytes(rng, 300);
    const int style = static_cast<int>(rng.below(700)) - 200;
    // All passes share one screen, so each call also meets the state left by those before it. The
    // fill character runs from -20 to 279, beyond a byte at both ends.
    ASSERT_NO_THROW({
      box(h.ui, {t, l, b, r}, {15, 1}, style, text, true);
      frame(h.ui, {t, l, b, r}, 7, text, text);
      bigBox(h.ui, {t, l, b, r}, 3);
      entryBox(h.ui, {t, l, b, r}, {0, 7}, text);
      printAt(h.ui, t, l, text, {14, 9});
      fillRect(h.ui, {t, l, b, r}, static_cast<int>(rng.below(300)) - 20, {15, -1});
      message(h.ui, text, MessageMode::showNoWait(), true);
      restoreScreen(h.ui, saveScreenPart(h.ui, {t, l, b, r}));
    });
    EXPECT_EQ(h.ui.screen.rows(), 25);
    EXPECT_TRUE(h.ui.screen.inside(h.ui.screen.cursor.row, h.ui.screen.cursor.col));
  }
}

TEST(HostileInput, RestoringAnyWords) {
  platform::Random rng(777);
  testing::UiHarness h;
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    // Lengths of 0 to 63 words cover arrays shorter than the eleven-word header and arrays with a
    // header but far fewer cells than a screen.
    SavedScreen words(rng.below(64));
    for (uint16_t& w : words) w = static_cast<uint16_t>(rng.next());
    restoreScreen(h.ui, words);
    EXPECT_TRUE(h.ui.screen.inside(h.ui.screen.cursor.row, h.ui.screen.cursor.col));
    // A colour above 15 would not fit its four bits of the attribute byte.
    EXPECT_LE(h.ui.colours.fg, 15);
    EXPECT_LE(h.ui.colours.bg, 15);
  }
}

TEST(HostileInput, KeyScriptsEitherParseOrSayWhy) {
  platform::Random rng(99);
  // Drawing on the characters of real script items gets deeper into the parser than random bytes
  // would. The high bytes are picked singly, so whole and broken UTF-8 sequences both occur.
  const std::string alphabet = "<>:,0123456789-AClFtckwaitrsz\xC3\xA9\xFF";
  for (int i = 0; i < 2000; ++i) {
    std::string script(rng.below(24), ' ');
    for (char& c : script) c = alphabet[rng.below(static_cast<uint32_t>(alphabet.size()))];
    SCOPED_TRACE(::testing::PrintToString(script));
    try {
      for (const ScriptItem& item : parseKeyScript(script)) {
        // An item may be something other than an input event, and an event need not be a key, so
        // both are tested before the code is read.
        if (const auto* e = std::get_if<InputEvent>(&item); e && e->kind == InputEvent::Kind::Key) {
          EXPECT_GT(e->code, 0);
        }
      }
    } catch (const KeyScriptError& e) {
      // Only the parser's own error is caught. Any other exception leaves the test body and fails
      // the test.
      EXPECT_NE(std::string(e.what()), "");
    }
  }
}

}  // namespace
}  // namespace textui
