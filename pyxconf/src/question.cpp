// The question form shared by every general setting.
#include "pyxconf/question.hpp"

#include "platform/text.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/form.hpp"
#include "pyxconf/pages.hpp"
#include "pyxconf/quit.hpp"

namespace pyxconf {

namespace {

// Shows a form with one input field and repeats it until the answer is accepted. askQuestion
// drives the Form through drawing, editing and judging, and drawForm repaints everything on each
// round. askYesNo and askOneOrTwo are askQuestion with a fixed check and a bool result. Drawing
// order matters: boxes come first, then the marked texts and the prompt, which may lie over a box
// or its border.
void drawForm(Questionnaire& q, const QuestionForm& f) {
  ConfState& s = q.state;
  drawFrame(s);
  drawBox(s, {4, 7, f.upperBottom, 73});
  for (const TextAt& t : f.upper)
    textui::printAt(s.ui, t.row, t.col > 0 ? t.col : centredColumn(t.text), t.text, kBoxText);
  if (!f.lower.empty()) {
    drawBox(s, {19, 7, 23, 73});
    for (size_t i = 0; i < f.lower.size(); ++i)
      textui::printAt(s.ui, 20 + static_cast<int>(i), 9, f.lower[i], kBoxText);
  }
  for (const BoxText& b : f.extra) {
    drawBox(s, {b.top, 7, b.bottom, 73});
    for (const TextAt& t : b.lines)
      textui::printAt(s.ui, t.row, t.col > 0 ? t.col : centredColumn(t.text), t.text, kBoxText);
  }
  for (const QuestionForm::Answered& a : f.answered) {
    if (!s.blind) textui::entryBox(s.ui, {a.fieldRow - 1, f.inputLeft, a.fieldRow + 1, f.inputRight}, kBoxText, "");
    // As a field shows its text once it ended: in the colours under it.
    const textui::Cell under = s.ui.screen.at(a.fieldRow, f.fieldCol);
    // Cut and then padded to the field's full width, so that it covers the same cells as the field
    // it stands for.
    std::string shown = a.text.substr(0, static_cast<size_t>(f.width));
    shown.resize(static_cast<size_t>(f.width), ' ');
    // The attribute holds the foreground in its low four bits and the background in the next ones:
    // 0x70 gives foreground 0 on background 7.
    textui::printAt(s.ui, a.fieldRow, f.fieldCol, shown, {under.attr & 0x0F, under.attr >> 4});
  }
  if (!s.blind) textui::entryBox(s.ui, {f.fieldRow - 1, f.inputLeft, f.fieldRow + 1, f.inputRight}, kBoxText, f.inputTitle);
  for (const auto& [t, colours] : f.marked)
    textui::printAt(s.ui, t.row, t.col > 0 ? t.col : centredColumn(t.text), t.text, colours);
  if (!f.prompt.text.empty())
    textui::printAt(s.ui, f.prompt.row, f.prompt.col > 0 ? f.prompt.col : centredColumn(f.prompt.text),
                    f.prompt.text, kBoxText);
}

}  // namespace

void Questionnaire::remarks(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) write("% " + t);
}

std::string askQuestion(Questionnaire& q, const QuestionForm& form, std::string preset,
                        const std::function<bool(std::string& answer)>& accept) {
  std::string answer;
  Form field(q.state, answerKeys());
  field.run({
      [&] { drawForm(q, form); },
      [&] { field.edit({form.fieldRow, form.fieldCol, form.width, form.options}, preset); },
      [&](const FieldEnd& end) {
        if (end.action == FieldAction::Quit) {
          // Comes back only when the user declines to quit; a confirmed quit leaves by an
          // exception. The form is then painted again with the preset it had.
          quitConfig(q.state);
          return Form::Next::Repaint;
        }
        std::string text = end.text;
        // accept may rewrite the text, and its version counts either way: as the answer when
        // accepted, as the next preset when refused.
        if (accept(text)) {
          answer = std::move(text);
          return Form::Next::Done;
        }
        preset = std::move(text);
        return Form::Next::Repaint;
      },
  });
  return answer;
}

// A small y is refused with a beep, so the form needs the upper-case option to take it.
bool askYesNo(Questionnaire& q, const QuestionForm& form, bool preset) {
  const std::string answer = askQuestion(q, form, preset ? "Y" : "N", [&](std::string& a) {
    if (a == "Y" || a == "N") return true;
    textui::beep(q.state.ui);
    return false;
  });
  return answer == "Y";
}

bool askOneOrTwo(Questionnaire& q, const QuestionForm& form, bool presetOne) {
  const std::string answer = askQuestion(q, form, presetOne ? "1" : "2", [&](std::string& a) {
    if (a == "1" || a == "2") return true;
    textui::beep(q.state.ui);
    return false;
  });
  return answer == "1";
}

// A missing value counts as yes, and so does "yes" in any case; everything else, such as "NO" or
// "Y", is no.
bool yesUnlessOtherwise(std::string_view oldValue) {
  return oldValue.empty() || platform::upperAscii(oldValue) == "YES";
}

}  // namespace pyxconf
