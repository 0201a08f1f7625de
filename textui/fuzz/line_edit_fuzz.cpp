// Arbitrary keys and mouse actions in the line editor, over a screen full of
// text: typing (characters the code page lacks included), the editing keys,
// the character chart, the run's complaint on Enter, the sound toggle.
// Whatever is typed: nothing escapes; when the edit ends, every cell but the
// field (and the column display on row 5) is as it was, so the chart and
// the message boxes are gone; the field shows the text's start in the
// colours the screen had there; the text fits the field's length unless it
// is the one given, unchanged; Esc gives back the text given.
// Shape: byte 0 is the option bits; byte 1 the width (1 to 80), byte 2 what
// the maximum length adds to it, byte 3 the column (so the field fits the
// row); byte 4: bit 0 the column display, bit 1 a mouse, bits 2-3 the
// replacement character, bits 4-7 the longest text Enter takes without a
// complaint (40 + 4 x); then the
// text given, "\x1a\x1a", and the events: a byte below 0xC0 a key of kKeys,
// from 0xC0 on a mouse event at the cell the next two bytes give
// (fuzz_screen.hpp).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_screen.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/text.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"
#include "textui/screen.hpp"
#include "textui/ui.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::vector<textui::InputEvent>& keys() {
  static const auto table = [] {
    auto events = pyxfuzz::keyEvents(
        "aZ5-. /N<BS><Del><C-y><Left><Right><Home><End><Ins><C-a><A-a><Enter><Esc><Up><Down><PgUp><PgDn>"
        "<F1><F10><F11><Tab><S-Tab><A-1>\u00e9\u2588xyz");
    events.push_back(textui::InputEvent::key(textui::key::kUntypable));
    return events;
  }();
  return table;
}

constexpr char kReplacements[] = {'?', '#', '\xdb', ' '};

bool endsEdit(int k) {
  using namespace textui::key;
  return k == Esc || k == Enter || k == wait(Up) || k == wait(Down) || k == wait(PgUp) || k == wait(PgDn) ||
         (k >= wait(F1) && k <= wait(F10)) || (k > kMouseBase && k <= kMouseBase + 3);
}

std::string trimmed(std::string_view s, bool keepLeading) {
  return std::string(keepLeading ? platform::trimRight(s) : platform::trim(s));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int options = data[0] & (1 | 2 | 4 | 8 | 64 | 128);
  const int width = 1 + data[1] % 80;
  const int maxLength = width + data[2] % 120;
  const int col = 1 + data[3] % (81 - width);
  const unsigned more = data[4];
  const auto parts = pyxfuzz::splitParts(
      std::string_view(reinterpret_cast<const char*>(data) + 5, size - 5), "\x1a\x1a", 2);
  // The field never holds control bytes (they are not typed, and the screen
  // shows line ends as blanks): those of the text given become dots.
  std::string given(parts[0].substr(0, 300));
  for (char& c : given)
    if (static_cast<uint8_t>(c) < 32) c = '.';
  const std::string_view events = parts.size() > 1 ? parts[1] : std::string_view();
  constexpr int kRow = 3;

  platform::FakeClock clock(platform::Date{2026, 12, 23, 3}, 0);
  pyxfuzz::EventTerminal term(clock, pyxfuzz::eventsOf(events, keys(), 25),
                              {.rows = 25, .mouse = (more & 2) != 0, .escapes = 4});
  textui::Ui ui(term);
  textui::colour(ui, true);
  for (int r = 1; r <= 25; ++r)
    textui::printAt(ui, r, 1, std::string(80, static_cast<char>('A' + r % 26)), {r % 16, (r / 2) % 8});

  textui::LineEditRun run;
  run.unknownCharacter = kReplacements[(more >> 2) & 3];
  const size_t longest = 40 + 4 * static_cast<size_t>(more >> 4);
  run.checkOnEnter = [longest](std::string_view t) -> std::optional<std::string> {
    if (t.size() <= longest) return std::nullopt;
    return "Too long|" + std::string(t.substr(0, 60));
  };
  run.columnText = [](std::string_view, int cursor) {
    std::string shown = "[" + std::to_string(cursor) + "]";
    shown.resize(5, ' ');
    return shown;
  };
  run.columnRow = 5;
  run.columnCol = 38;
  const bool columnDisplay = more & 1;
  const textui::LineEditField field{kRow, col, width, maxLength, 15, 1, options, columnDisplay};
  const textui::Screen before = ui.screen;
  std::string text = given;
  int k = 0;
  try {
    k = textui::lineEdit(ui, run, field, text);
  } catch (const textui::ScriptExhausted&) {
    return 0;  // still editing when the events ran out
  }
  check(ui.typedUnknown == 0);
  if (options == textui::edit_option::kReadOneKey) {
    check(text == given);
    return 0;
  }
  check(endsEdit(k));
  const std::string start = trimmed(given, options & textui::edit_option::kKeepLeading);
  if (k == textui::key::Esc) check(text == start);
  check(text == start || text.size() <= static_cast<size_t>(maxLength));

  const uint8_t fieldAttr = before.at(kRow, col).attr;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const textui::Cell now = ui.screen.at(r, c), was = before.at(r, c);
      if (r == kRow && c >= col && c < col + width) {
        const size_t i = static_cast<size_t>(c - col);
        check(now.ch == static_cast<uint8_t>(i < text.size() ? text[i] : ' '));
        check(now.attr == fieldAttr);
      } else if (columnDisplay && r == 5 && c >= 38 && c < 43) {
        check(now.attr == was.attr);
      } else {
        check(now.ch == was.ch && now.attr == was.attr);
      }
    }
  }
  return 0;
}
