#pragma once
// The one-line input field: a text of fixed maximum length edited in a window
// of fixed width, with insert and overwrite modes, digit rules, case forcing,
// and a set of keys that end the edit and go back to the caller. PYXLET's
// prompts follow the prompt rules (lineEdit), the configurator's forms the
// form rules (FieldEdit, or editField for a field alone): one editor.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "textui/char_chart.hpp"
#include "textui/ui.hpp"

namespace textui {

namespace edit_option {
constexpr int kNoDigits = 1;        // refuse 0 to 9
constexpr int kNumber = 2;          // only digits and "+", ",", "-", "."
constexpr int kReadOneKey = 3;      // on its own: read one key and return it
constexpr int kUpperCase = 4;       // the text is upper-cased after every key
constexpr int kLowerCase = 8;       // the text is lower-cased after every key
constexpr int kKeepLeading = 64;    // trim only trailing spaces on entry and exit
constexpr int kEndAtLast = 128;     // end (as Enter) once the cursor passes the last position
}  // namespace edit_option

// What every field of one run shares.
struct LineEditRun {
  // A check of the text that Enter ends the edit with: the message to show,
  // after which the edit goes on, or none, and the text is taken.
  std::function<std::optional<std::string>(std::string_view text)> checkOnEnter;
  // The column display of a field that has it on: the cells shown at
  // columnRow/columnCol for the cursor (1-based) in the text, in the colours
  // standing there. None: no column display.
  std::function<std::string(std::string_view text, int cursor)> columnText;
  int columnRow = 1, columnCol = 1;
  bool colourChart = true;   // COLOR=YES on a colour display: the chart's colours
  CharChartState chart;      // where the character chart was left
  bool insertMode = true;    // the configurator's fields carry the mode on
  // Typed in place of a character that code page 437 lacks (PYXLET: the
  // first character of HIGHBIT=), so that it does not vanish without a trace.
  char unknownCharacter = '?';
};

struct LineEditField {
  int row = 1, col = 1;
  int width = 1;
  int maxLength = 0;        // below the width it is raised to the width
  int fg = 7, bg = 0;
  int options = 0;          // edit_option bits
  bool columnDisplay = false;  // the run's column display on
  // On a resize of the terminal: paints the screen behind the field, which
  // is then drawn again as it stands. None: only the field is drawn again.
  std::function<void(Ui&)> repaint = {};
};

// Edits text in place and returns the key that ended the edit (wait coding).
int lineEdit(Ui& ui, LineEditRun& run, const LineEditField& field, std::string& text);

// The rules a field follows: those of pyxlet's prompts (lineEdit) or those of
// the configurator's form fields (editField).
enum class FieldKind { Prompt, Form };

// A field that a dialog drives one key at a time, so that the dialog's loop
// (runDialog) owns the waits and a resize repaints the whole screen with the
// field on it. The colours under the field's place are taken when it is
// made: the text ends shown in them.
class FieldEdit {
 public:
  FieldEdit(Ui& ui, LineEditRun& run, const LineEditField& field, std::string_view text, FieldKind kind);
  ~FieldEdit();
  FieldEdit(const FieldEdit&) = delete;
  FieldEdit& operator=(const FieldEdit&) = delete;

  // Draws the field with the cursor in it.
  void draw();
  // One key (wait coding): the key that ended the edit, or nothing while it
  // goes on (the field is then drawn again).
  std::optional<int> key(int code);
  // The field on a dialog loop of its own, for a caller with nothing else
  // to paint; the key that ended it.
  int run();
  // Once a key ended it: the text as the rules give it back (Form: without
  // leading blanks and padded to the width, blanks only give ""; Prompt:
  // trimmed), shown once more in the colours that were under the field.
  std::string finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A field with the form rules on its own: the text comes back without
// leading blanks, padded to the width (blanks only give an empty text).
// Ends on Enter, Up, Down, F10 and Esc; F1 picks a file name with the
// directory box.
int editField(Ui& ui, LineEditRun& run, const LineEditField& field, std::string& text);

}  // namespace textui
