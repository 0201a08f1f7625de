// The re-wrap style: asked once, after the documented questions.
#include <string>
#include <vector>

#include "platform/text.hpp"
#include "pyxconf/questions.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

// Asks whether broken quotes are re-wrapped in the careful style and writes ReformatStyle= with
// its remarks. The field at column 51 follows directly on the prompt, which has 26 characters from
// column 25.
void askReformatStyle(Questionnaire& q) {
  const std::vector<std::string> lines = {
      "Pyxlet can re-wrap broken quotes in one of two styles. The",
      "careful style also keeps tables, code, lists and signatures,",
      "never joins two quotes and keeps every line within the margin."};
  QuestionForm f;
  for (size_t i = 0; i < lines.size(); ++i) f.upper.push_back({6 + static_cast<int>(i), 9, lines[i]});
  f.prompt = {14, 25, "Careful re-wrap ? [Y/N] : "};
  f.fieldRow = 14;
  f.fieldCol = 51;
  f.width = 1;
  f.options = textui::edit_option::kNoDigits | textui::edit_option::kUpperCase | textui::edit_option::kEndAtLast;
  // The old value as PYXLET reads it: packed and upper-cased.
  std::string old;
  for (char c : q.old.value("ReformatStyle="))
    if (c != ' ') old += platform::upperAscii(c);
  // An old "Care ful" becomes "CAREFUL" and presets Y. A missing or different value presets N, so
  // just pressing Enter then gives CLASSIC.
  const bool careful = askYesNo(q, f, old == "CAREFUL");
  q.write("% CAREFUL= keep tables, code, lists, signatures and quote levels,");
  q.write("% CLASSIC= the re-wrap of earlier versions.");
  q.write("%");
  q.write(std::string("ReformatStyle=") + (careful ? "CAREFUL" : "CLASSIC"));
  q.write("");
}

}  // namespace pyxconf
