#pragma once
// How long a line typed into PYXLET may be: a tag line goes into the message
// split at its "/N" marks, and each part must fit a message line. Every line
// editor of the run applies the check on Enter and may show the column at
// which the cursor stands in the message.
#include <string>
#include <string_view>

#include "textui/line_edit.hpp"

namespace pyxlet {

// True when every part of the upper-cased text between "/N" marks has at
// most 75 characters.
bool lineSegmentsFit(std::string_view text);
// The message shown when they do not.
std::string lineTooLongMessage(int rightMargin);
// The column display for a cursor (1-based) in text: the column in the
// message, or "N/L" just past a "/N".
std::string messageColumn(std::string_view text, int cursor);

// The rules in a run of line edits: Enter on a text longer than the right
// margin less 4 whose parts do not fit shows the message and the edit goes
// on; the column display stands at row 5, column 38, between "[" and "]".
void applyLineRules(textui::LineEditRun& run, int rightMargin);

}  // namespace pyxlet
