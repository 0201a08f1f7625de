#pragma once
// The one-line input field: a text of fixed maximum length edited in a window
// of fixed width, with insert and overwrite modes, digit rules, case forcing,
// and a set of keys that end the edit and go back to the caller. PYXLET's
// prompts use lineEdit; the configurator's questions use editField, a thin
// variant of the same editor.
#include <string>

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
  int rightMargin = 75;      // RIGHTMARGIN=, for the line length check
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
  bool columnDisplay = false;  // show at row 5 where the cursor stands in the message
};

// Edits text in place and returns the key that ended the edit (wait coding).
int lineEdit(Ui& ui, LineEditRun& run, const LineEditField& field, std::string& text);

// The configurator's field: width = maximum length, options 1, 2, 4 and 128;
// the text comes back without leading blanks, padded to the width (blanks only
// give an empty text). Ends on Enter, Up, Down, F10 and Esc; F1 picks a file
// name with the directory box.
int editField(Ui& ui, LineEditRun& run, int row, int col, std::string& text, int width, int fg,
              int bg, int options);

// The tag line check: true when every part of the upper-cased text between
// "/N" marks has at most 75 characters.
bool lineSegmentsFit(std::string_view text);
// The message shown when they do not.
std::string lineTooLongMessage(int rightMargin);
// The column display for a cursor (1-based) in text: the column in the message,
// or "N/L" just past a "/N".
std::string messageColumn(std::string_view text, int cursor);

}  // namespace textui
