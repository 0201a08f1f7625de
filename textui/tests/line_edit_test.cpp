/*
 * Tests the one-line input field through its three entrances: lineEdit, editField, which pads its
 * answer with blanks to the field's width, and FieldEdit, which a caller's own dialog drives key
 * by key. A test scripts the keys, runs the edit with a LineEditRun and a string that is both
 * preset and result, then compares text, ending key, bells and screen cells. The LineEditRun holds
 * what outlives a field, such as insert mode and the place in the character chart, so tests use a
 * fresh one unless that carrying over is the point. To look at a field in mid-edit, a test lets
 * the script run out and catches ScriptExhausted.
 */
#include "textui/line_edit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "textui/dialog.hpp"
#include "textui/frame_search.hpp"
#include "textui/keys.hpp"
#include "ui_harness.hpp"

namespace textui {
namespace {

using testing::attr;
using testing::UiHarness;
namespace opt = edit_option;

// Keys with a moment between them, as a person types them.
void typeSlowly(UiHarness& h, std::string_view script) {
  // The wait of 1 ms in front of each key keeps it from being there already when the one before it
  // is handled. Script items that are not input events are left out, so waits written in the
  // script itself have no effect here.
  for (const ScriptItem& item : parseKeyScript(script)) {
    h.term.addScript("<wait:1>");
    if (const auto* e = std::get_if<InputEvent>(&item)) h.term.push(*e);
  }
}

// One run of lineEdit: text is the preset, width the visible cells, maxLength the longest text
// that typing may reach. expectedKey is in the wait coding, and expectedBeeps counts the bells of
// the whole edit, so a refused key shows up there even if the text comes out right.
struct EditCase {
  const char* name;
  const char* text;
  int width, maxLength, options;
  const char* keys;
  const char* expectedText;
  int expectedKey;
  int expectedBeeps;
};

TEST(LineEdit, KeysAndOptions) {
  const int enter = key::Enter;
  // The first key decides: a character replaces the preset and goes on in overwrite mode, an
  // editing key keeps the preset and typing then inserts. Options and the length limit change the
  // preset only once editing has begun, so "ABC" with the lower-case option survives a bare Enter
  // but not End and Enter. Blanks at the ends are trimmed even then. In the last row the text is
  // cut to "abcd", End stops on the d because the field is full, and Backspace takes the c, which
  // leaves "abd".
  const EditCase cases[] = {
      {"Enter at once keeps the text", "Hello", 20, 20, 0, "<Enter>", "Hello", enter, 0},
      {"first key replaces, then overwrites", "Hello", 20, 20, 0, "XY<Enter>", "XY", enter, 0},
      {"after an editing key typing inserts", "Hello", 20, 20, 0, "<End>X<Enter>", "HelloX", enter, 0},
      {"insert at the start", "Hello", 20, 20, 0, "<Home>X<Enter>", "XHello", enter, 0},
      {"Esc brings back the text", "Hello", 20, 20, 0, "<End>abc<Esc>", "Hello", key::Esc, 0},
      {"Down as first key ends unchanged", "Hello", 20, 20, 0, "<Down>", "Hello", key::wait(key::Down), 0},
      {"Backspace then Up", "Hello", 20, 20, 0, "<End><BS><Up>", "Hell", key::wait(key::Up), 0},
      {"Backspace at column 1 beeps", "Hello", 20, 20, 0, "<Home><BS><Enter>", "Hello", enter, 1},
      {"Del under the cursor", "Hello", 20, 20, 0, "<Home><Del><Enter>", "ello", enter, 0},
      {"Del on an empty text beeps", "", 20, 20, 0, "<Del><Enter>", "", enter, 1},
      {"Ctrl+Y clears to the end", "Hello", 20, 20, 0, "<Home><Right><Right><C-y><Enter>", "He", enter, 0},
      {"Ins switches to overwrite", "Hello", 20, 20, 0, "<Home><Ins>J<Enter>", "Jello", enter, 0},
      {"Left at column 1 beeps", "Hello", 20, 20, 0, "<Left>X<Enter>", "XHello", enter, 1},
      {"Right stops at the maximum length", "abc", 3, 3, 0, "<Ins><Right><Right><Right>X<Enter>", "abX", enter, 2},
      {"full field refuses insert", "Hello", 5, 5, 0, "<Home>X<Enter>", "Hello", enter, 1},
      {"option 2 refuses A", "", 10, 10, opt::kNumber, "A5-<Enter>", "5-", enter, 1},
      {"option 2 takes + , - .", "", 10, 10, opt::kNumber, "+1,2.3-<Enter>", "+1,2.3-", enter, 0},
      {"option 1 refuses digits", "", 10, 10, opt::kNoDigits, "a1b<Enter>", "ab", enter, 1},
      {"option 4 upper-cases", "abc", 10, 10, opt::kUpperCase, "<End>d<Enter>", "ABCD", enter, 0},
      {"option 8 lower-cases", "ABC", 10, 10, opt::kLowerCase, "<End><Enter>", "abc", enter, 0},
      {"an unchanged text comes back as given", "ABC", 10, 10, opt::kLowerCase, "<Enter>", "ABC", enter, 0},
      {"trims both ends", "  lead  ", 10, 10, 0, "<Enter>", "lead", enter, 0},
      {"option 64 keeps leading spaces", "  lead  ", 10, 10, opt::kKeepLeading, "<Enter>", "  lead", enter, 0},
      {"option 128 ends by itself", "Y", 1, 1, opt::kEndAtLast | opt::kUpperCase, "n", "N", enter, 0},
      {"option 128 ends when Right passes the end", "ab", 2, 2, opt::kEndAtLast, "<End><Right>", "ab", enter, 0},
      {"PgDn ends", "x", 5, 5, 0, "<End>y<PgDn>", "xy", key::wait(key::PgDn), 0},
      {"F7 ends", "x", 5, 5, 0, "<F7>", "x", key::wait(key::F7), 0},
      {"a click ends unchanged", "Hello", 20, 20, 0, "<click:3,3>", "Hello", key::kMouseBase + 1, 0},
      {"unknown keys are ignored", "Hello", 20, 20, 0, "<F11>X<Enter>", "X", enter, 0},
      {"a longer text is kept when unchanged", "abcdefgh", 4, 4, 0, "<Enter>", "abcdefgh", enter, 0},
      {"a longer text is cut when edited", "abcdefgh", 4, 4, 0, "<End><BS><Enter>", "abd", enter, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Screen, bell count and run are new for each case, as insert mode would otherwise carry over
    // from the case before.
    UiHarness h;
    typeSlowly(h, c.keys);
    LineEditRun run;
    std::string text = c.text;
    const int k = lineEdit(h.ui, run, {3, 5, c.width, c.maxLength, 15, 1, c.options, false}, text);
    EXPECT_EQ(text, c.expectedText);
    EXPECT_EQ(k, c.expectedKey);
    EXPECT_EQ(h.term.bells(), c.expectedBeeps);
  }
}

TEST(LineEdit, KeysTypedAheadArriveWhole) {
  // A paste, or typing faster than the screen follows: every key is already
  // waiting when the field starts.
  const std::string tagLine = "The quick brown fox jumps over the lazy dog, 0123456789 times!";
  // In the third row Home makes XY go in before abc, and z is typed and deleted again, which gives
  // "XYabc!". In the last row the five cells take abcde, and f, g and h are refused.
  struct Row {
    const char* name;
    std::string preset, keys, expected;
    int maxLength;
  } rows[] = {
      {"into an empty field", "", tagLine + "<Enter>", tagLine, 75},
      {"over a text: the first key replaces it", "old text", tagLine + "<Enter>", tagLine, 75},
      {"editing keys between the characters", "", "abc<Home>XY<End>z<BS>!<Enter>", "XYabc!", 20},
      {"past the field's end the rest beeps", "", "abcdefgh<Enter>", "abcde", 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h(r.keys);
    LineEditRun run;
    std::string text = r.preset;
    // The tag line has 62 characters and the window shows 40, so the long rows also scroll while
    // the keys are still queued.
    const int width = std::min(40, r.maxLength);
    EXPECT_EQ(lineEdit(h.ui, run, {3, 5, width, r.maxLength, 15, 1, 0, false}, text), key::Enter);
    EXPECT_EQ(text, r.expected);
  }

  // The same through editField: the path has 18 characters and comes back with two blanks to fill
  // the width of 20.
  UiHarness conf("C:\\PYXLET\\TAGS.TAG<Enter>");
  LineEditRun run;
  std::string answer;
  EXPECT_EQ(editField(conf.ui, run, {13, 32, 20, 20, 15, 1, 0}, answer), key::Enter);
  EXPECT_EQ(answer, "C:\\PYXLET\\TAGS.TAG  ");
}

TEST(LineEdit, OptionThreeReadsOneKeyAndChangesNothing) {
  UiHarness h("q");
  LineEditRun run;
  std::string text = "keep";
  // Dots under the field make any drawing visible: with this option the cells must still be dots
  // after the key.
  fillRect(h.ui, {3, 5, 3, 10}, '.', {7, 0});
  EXPECT_EQ(lineEdit(h.ui, run, {3, 5, 6, 6, 15, 1, opt::kReadOneKey, false}, text), 'q');
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(h.text(3, 5, 6), "......");
}

// Option three waits on the dialog loop: a resize paints the screen behind
// the field on the new rows (with blind support alike), and the key still
// comes back.
TEST(LineEdit, OptionThreeRepaintsBehindTheFieldOnAResize) {
  for (const bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "blind" : "sighted");
    UiHarness h("<resize:30>q");
    h.ui.blindSupport = blind;
    LineEditRun run;
    LineEditField field{3, 5, 6, 6, 15, 1, opt::kReadOneKey, false};
    int repaints = 0;
    // The callback reads the row count from the screen, so the resize has to reach the model
    // before repaint is called; otherwise row 30 would stay unpainted. The count of one below also
    // shows that repaint is not called for the first display.
    field.repaint = [&repaints](Ui& ui) {
      ++repaints;
      fillRect(ui, {1, 1, ui.screen.rows(), 80}, '#', {7, 1});
    };
    std::string text = "keep";
    EXPECT_EQ(lineEdit(h.ui, run, field, text), 'q');
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(repaints, 1);
    const Frame& f = h.term.lastFrame();
    ASSERT_EQ(f.rows(), 30);
    EXPECT_EQ(f.textAt(30, 1, 80), std::string(80, '#'));
    EXPECT_EQ(f.textAt(3, 5, 6), "######");  // the field itself is not drawn
  }
}

TEST(LineEdit, CursorShapeFollowsTheMode) {
  struct Row {
    const char* keys;
    int startLine;
  } rows[] = {{"", 4}, {"<Ins>", 6}, {"<Ins><Ins>", 4}, {"X", 6}, {"<End>X", 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    UiHarness h;
    typeSlowly(h, r.keys);
    LineEditRun run;
    std::string text = "Hello";
    // The script ends inside the edit: the screen shows the state it reached.
    EXPECT_THROW(lineEdit(h.ui, run, {3, 5, 20, 20, 15, 1, 0, false}, text), ScriptExhausted);
    EXPECT_TRUE(h.ui.screen.cursor.visible);
    EXPECT_EQ(h.ui.screen.cursor.startLine, r.startLine);
    EXPECT_EQ(h.ui.screen.cursor.endLine, 7);
  }
}

TEST(LineEdit, WindowScrollsToTheCursorAndFieldIsRedrawnInTheOldColours) {
  UiHarness h;
  fillRect(h.ui, {3, 1, 3, 80}, ' ', {14, 2});
  setColour(h.ui, {3, 0});
  typeSlowly(h, "abcdefgh");
  LineEditRun run;
  std::string text;
  EXPECT_THROW(lineEdit(h.ui, run, {3, 5, 5, 20, 15, 1, 0, false}, text), ScriptExhausted);
  // Eight characters put the cursor at position 9, and a window of 5 cells then shows positions 5
  // to 9: "efgh" and the blank under the cursor. On screen that is column 5 + 4 = 9.
  EXPECT_EQ(h.text(3, 5, 5), "efgh ");
  EXPECT_EQ(h.attr(3, 5), attr(15, 1));
  EXPECT_EQ(h.ui.screen.cursor.col, 9);

  UiHarness done;
  fillRect(done.ui, {3, 1, 3, 80}, ' ', {14, 2});
  typeSlowly(done, "abcdefgh<Enter>");
  text.clear();
  lineEdit(done.ui, run, {3, 5, 5, 20, 15, 1, 0, false}, text);
  EXPECT_EQ(text, "abcdefgh");
  // When the edit ends, the window goes back to the start of the text and takes the colours that
  // stood under the field, {14, 2} instead of {15, 1}. These also stay behind as the current
  // colours.
  EXPECT_EQ(done.text(3, 5, 6), "abcde ");
  EXPECT_EQ(done.attr(3, 5), attr(14, 2));
  EXPECT_EQ(getColour(done.ui), (Colours{14, 2}));
}

// The run's check on Enter: its message shows and the edit goes on; a text
// it lets pass is taken. The column display shows what the run gives for the
// cursor, where the run puts it, in the colours standing there.
TEST(LineEdit, TheRunsCheckAndColumnDisplay) {
  UiHarness h;
  fillRect(h.ui, {2, 1, 2, 80}, '.', {14, 2});
  // The blank after the first Enter is the key that closes the message. If it went into the field,
  // the one Backspace would only remove it and "abcd" would be checked a second time.
  typeSlowly(h, "abcd<Enter> <BS><Enter>");
  LineEditRun run;
  std::vector<std::string> checked;
  // A returned string is shown as a message and keeps the edit open, while nullopt accepts the
  // text. The check sees the text as it stands at each Enter, hence "abcd" with 4 characters and
  // then "abc" with 3.
  run.checkOnEnter = [&checked](std::string_view text) -> std::optional<std::string> {
    checked.emplace_back(text);
    if (text.size() > 3) return std::string("Three at most|") + std::string(text);
    return std::nullopt;
  };
  // The cursor is counted from 1, so after abcd it is 5 and the display reads "<5:a>". The text
  // may still be empty here, which substr(0, 1) allows.
  run.columnText = [](std::string_view text, int cursor) {
    return "<" + std::to_string(cursor) + ":" + std::string(text.substr(0, 1)) + ">";
  };
  run.columnRow = 2;
  run.columnCol = 60;
  std::string text;
  EXPECT_EQ(lineEdit(h.ui, run, {3, 7, 20, 20, 15, 1, 0, true}, text), key::Enter);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(checked, (std::vector<std::string>{"abcd", "abc"}));
  EXPECT_TRUE(everShowed(h.term, "Three at most"));
  EXPECT_TRUE(everShowed(h.term, "<5:a>"));
  EXPECT_EQ(h.text(2, 60, 5), "<4:a>");
  EXPECT_EQ(h.attr(2, 60), attr(14, 2));

  // Without the field's column display on, the run's shows nothing.
  UiHarness off;
  // The run still has its callbacks set, so only the field's last flag decides whether the column
  // text appears. The two characters typed pass the check without a message.
  typeSlowly(off, "ab<Enter>");
  text.clear();
  lineEdit(off.ui, run, {3, 7, 20, 20, 15, 1, 0, false}, text);
  EXPECT_FALSE(everShowed(off.term, "<"));
}

// A resize while the field is edited: the field's repaint paints the screen
// behind it on the new rows and the field stands again as it was, the edit
// going on where it stood.
TEST(LineEdit, AResizeRepaintsBehindTheFieldAndTheEditGoesOn) {
  UiHarness h("<End>X<resize:30>Y<Enter>");
  LineEditRun run;
  int repaints = 0;
  LineEditField field{3, 7, 20, 20, 15, 1, 0, false};
  field.repaint = [&repaints](Ui& ui) {
    ++repaints;
    fillRect(ui, {1, 1, ui.screen.rows(), 80}, '#', {7, 1});
  };
  std::string text = "abc";
  EXPECT_EQ(lineEdit(h.ui, run, field, text), key::Enter);
  EXPECT_EQ(text, "abcXY");
  EXPECT_EQ(repaints, 1);
  const Frame& f = h.term.lastFrame();
  ASSERT_EQ(f.rows(), 30);
  EXPECT_EQ(f.textAt(30, 1, 80), std::string(80, '#'));
  // Six cells of the repainted ground, the 20 cells of the field from column 7 to 26 holding
  // abcXY, then ground again. X was typed before the resize and Y after it, so both text and
  // cursor survived.
  EXPECT_EQ(f.textAt(3, 1, 28), "######abcXY               ##");
}

// A typed character that code page 437 lacks comes in as the run's
// replacement character, and only while a field is edited.
TEST(LineEdit, CharactersTheCodePageLacksBecomeTheReplacement) {
  struct Row {
    const char* name;
    char replacement;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x90E"
    // would be read as one number, not as byte 0x90 and the letter E.
    std::string expected;
  } rows[] = {{"the default", '?', "BR?L\x90" "E"}, {"a character of the caller", '#', "BR#L\x90" "E"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    UiHarness h;
    // BRÛLÉE: Û has no CP437 byte, É has (144).
    for (const InputEvent& e : {InputEvent::key('B'), InputEvent::key('R'), InputEvent::key(key::kUntypable),
                                InputEvent::key('L'), InputEvent::key(0x90), InputEvent::key('E'),
                                InputEvent::key(key::Enter), InputEvent::key(key::kUntypable),
                                InputEvent::key('x')})
      h.term.push(e);
    LineEditRun run;
    run.unknownCharacter = r.replacement;
    std::string text;
    EXPECT_EQ(lineEdit(h.ui, run, {3, 7, 20, 20, 15, 1, 0, false}, text), key::Enter);
    EXPECT_EQ(text, r.expected);
    // Outside the field such a character is no key.
    EXPECT_EQ(waitKey(h.ui), 'x');
  }
}

// Three steps to the right end on 131, which is 0x83, so the bar starts out at 128. The second
// opening, by Alt+A, finds the bar still on 131, and a bare Enter types the same character again.
// The last Enter ends the field.
TEST(LineEdit, CharacterChartTypesItsChoiceAndKeepsItsPlace) {
  UiHarness h;
  typeSlowly(h, "<End><C-a><Right><Right><Right><Enter><A-a><Enter><Enter>");
  LineEditRun run;
  std::string text = "a";
  lineEdit(h.ui, run, {3, 7, 20, 20, 15, 1, 0, false}, text);
  EXPECT_EQ(text, "a\x83\x83");
  EXPECT_EQ(run.chart.bar, 131);
}

// A character picked in the chart goes through the same filter as a typed one: the number option
// refuses it with one beep, and the 5 is then accepted.
TEST(LineEdit, ChartCharacterObeysTheOptions) {
  UiHarness h;
  typeSlowly(h, "<C-a><Enter>5<Enter>");
  LineEditRun run;
  std::string text;
  lineEdit(h.ui, run, {3, 7, 20, 20, 15, 1, opt::kNumber, false}, text);
  EXPECT_EQ(text, "5");
  EXPECT_EQ(h.term.bells(), 1);
}

TEST(LineEdit, RandomKeysKeepTheFieldWithinItsLength) {
  const char* keys[] = {"a", "Z", "5", "-", "/", "N", "<BS>", "<Del>", "<C-y>", "<Left>", "<Right>",
                        "<Home>", "<End>", "<Ins>", "<F11>", "<Tab>", "<C-a><Right><Enter>"};
  // The fixed seed gives the same keys in every run, so a failing round can be repeated. The
  // unsigned arithmetic wraps by definition, and the upper bits are used because the low bits of
  // such a generator repeat quickly.
  uint32_t seed = 7;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string script;
    for (int i = 0; i < 60; ++i) {
      seed = seed * 1103515245u + 12345u;
      script += keys[(seed >> 16) % std::size(keys)];
    }
    UiHarness h;
    typeSlowly(h, script + "<Enter>");
    LineEditRun run;
    const int options = round % 2 ? 0 : opt::kUpperCase | opt::kKeepLeading;
    std::string text = round % 3 ? "start text" : "";
    // Widths run from 3 to 11 and the maximum is up to 4 more. Round 1, for example, has width 4
    // and maximum 5 for a preset of 10 characters, so the text starts out over its limit. From
    // column 75 the wider fields also run past column 80.
    const int width = 3 + round % 9, maxLength = width + round % 5;
    EXPECT_EQ(lineEdit(h.ui, run, {3, 75, width, maxLength, 15, 1, options, true}, text), key::Enter);
    EXPECT_LE(text.size(), static_cast<size_t>(std::max(maxLength, width)));
    // No blank may be left at the end. For an empty text find_last_not_of returns npos, and adding
    // 1 wraps to 0, so the comparison holds there too.
    EXPECT_EQ(text.find_last_not_of(' ') + 1, text.size());
  }
}

// Like EditCase, but without a length of its own: the test passes width for both the visible cells
// and the maximum.
struct FieldCase {
  const char* name;
  const char* preset;
  int width, options;
  const char* keys;
  const char* expectedText;
  int expectedKey;
};

// Where editField differs from lineEdit: the answer is padded to the width unless it is blank,
// which gives an empty string; a first character replaces the preset but stays in insert mode; and
// PgUp does not end the edit. The options 1 + 4 + 128 refuse digits, turn letters to upper case
// and end the field once its last cell is filled, so "1y" drops the 1 and returns "Y" without an
// Enter.
TEST(EditField, KeysAndResult) {
  const FieldCase cases[] = {
      {"Enter keeps the preset, padded", "ABC", 6, 0, "<Enter>", "ABC   ", key::Enter},
      {"leading blanks go", "  ABC", 6, 0, "<Enter>", "ABC   ", key::Enter},
      {"blanks only become empty", "   ", 6, 0, "<Enter>", "", key::Enter},
      {"typing replaces the preset", "ABC", 6, 0, "XY<Enter>", "XY    ", key::Enter},
      {"typing first stays in insert mode", "ABC", 6, 0, "X<Home>Y<Enter>", "YX    ", key::Enter},
      {"editing keys keep the preset", "ABC", 6, 0, "<End>D<Enter>", "ABCD  ", key::Enter},
      {"Esc puts the preset back", "ABC", 6, 0, "<End>D<Esc>", "ABC   ", key::Esc},
      {"Up ends", "ABC", 6, 0, "<Up>", "ABC   ", key::wait(key::Up)},
      {"F10 ends", "ABC", 6, 0, "<End>D<F10>", "ABCD  ", key::wait(key::F10)},
      {"PgUp does not end", "ABC", 6, 0, "<PgUp><Enter>", "ABC   ", key::Enter},
      {"Y/N field ends by itself", "N", 1, 1 + 4 + 128, "y", "Y", key::Enter},
      {"Y/N field refuses digits", "N", 1, 1 + 4 + 128, "1y", "Y", key::Enter},
      {"digits only", "", 4, 2, "1a2<Enter>", "12  ", key::Enter},
      {"overwrite refused past the end", "AB", 2, 0, "<Ins>XYZ<Enter>", "XY", key::Enter},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    UiHarness h;
    typeSlowly(h, c.keys);
    LineEditRun run;
    std::string text = c.preset;
    const int k = editField(h.ui, run, {13, 32, c.width, c.width, 15, 1, c.options}, text);
    EXPECT_EQ(text, c.expectedText);
    EXPECT_EQ(k, c.expectedKey);
  }
}

TEST(EditField, InsertModeCarriesToTheNextField) {
  UiHarness h;
  // Ins in the first field switches the shared run to overwriting. Home comes before X in the
  // second so that X does not replace the whole preset: overwriting gives "Xbc", inserting would
  // give "Xabc".
  typeSlowly(h, "<Ins><Enter><Home>X<Enter>");
  LineEditRun run;
  std::string first = "one";
  editField(h.ui, run, {13, 32, 6, 6, 15, 1, 0}, first);
  EXPECT_FALSE(run.insertMode);
  std::string second = "abc";
  editField(h.ui, run, {14, 32, 6, 6, 15, 1, 0}, second);
  EXPECT_EQ(second, "Xbc   ");
}

// F1 clears the field and returns with what the box gave: nothing chosen is
// an empty answer, which the question then treats as such.
TEST(EditField, CancelledFileChoiceLeavesTheFieldEmpty) {
  // Esc here closes the file box, not the field. The field therefore returns F1 with an empty
  // text, whereas Esc in the field itself would put "QV.CFG" back.
  UiHarness h;
  typeSlowly(h, "<F1><Esc>");
  LineEditRun run;
  std::string text = "QV.CFG";
  EXPECT_EQ(editField(h.ui, run, {13, 32, 10, 10, 15, 1, 4}, text), key::wait(key::F1));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(everShowed(h.term, "Quick search"));
  present(h.ui);
  EXPECT_EQ(h.term.textAt(13, 32, 10), std::string(10, ' '));
}

// A field inside a dialog of its caller: a resize paints the caller's screen
// for the new rows and the field on it as it stands, and the edit goes on.
TEST(FieldEdit, ADialogAroundTheFieldRepaintsBothOnAResize) {
  UiHarness h("ab<resize:40>c<Enter>");
  LineEditRun run;
  std::optional<FieldEdit> field;
  int paints = 0;
  Dialog<int> form;
  form.draw = [&](Ui& ui) {
    ++paints;
    fillRect(ui, {1, 1, ui.screen.rows(), 80}, '.', {7, 1});
    // The field is made at the first paint and after the fill, because it takes over the colours
    // it finds under it and gives them back at the end. Later paints only draw it again: making it
    // anew would lose the characters typed so far.
    if (!field) field.emplace(ui, run, LineEditField{13, 32, 6, 6, 15, 1, 0, false}, "", FieldKind::Form);
    field->draw();
  };
  form.onKey = [&](Ui&, int k) {
    // key() gives a value only when the key ends the field, and that value becomes the result of
    // the dialog. For other keys the dialog stays open and the field keeps its state.
    if (std::optional<int> end = field->key(k)) return Outcome<int>::leave(*end);
    return Outcome<int>::stay();
  };
  EXPECT_EQ(runDialog(h.ui, form), key::Enter);
  // One paint at the start and one for the resize; the keys themselves do not repaint the form.
  EXPECT_EQ(paints, 2);
  // The first frame with 40 rows is the one from before c was typed. It has to show "ab" already,
  // with the cursor at column 32 + 2 = 34, or the field would have been missing until the next
  // key.
  const Frame* resized = firstFrameWhere(h.term, [](const Frame& f) { return f.rows() == 40; });
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->textAt(40, 1, 3), "...");
  EXPECT_EQ(resized->textAt(13, 32, 6), "ab    ");
  EXPECT_EQ(resized->cursor.col, 34);
  // finish() gives the padded answer and redraws the field, so it has to come before the screen is
  // checked for the old colours.
  EXPECT_EQ(field->finish(), "abc   ");
  EXPECT_EQ(h.text(13, 32, 6), "abc   ");
  EXPECT_EQ(h.attr(13, 32), attr(7, 1));  // in the colours under the field
}

}  // namespace
}  // namespace textui
