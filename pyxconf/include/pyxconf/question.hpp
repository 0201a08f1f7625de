#pragma once
// The common form of a settings question: the base screen, the upper box
// with its explanation, an optional lower box, the prompt, the input box and
// the field; Esc leads to the quit question, a refused answer asks again.
// The lines a question writes go to the questionnaire's list, which the
// flow puts into PYXLET.INI when every block is written.
#include <functional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "pyxconf/old_ini.hpp"
#include "pyxconf/state.hpp"

namespace pyxconf {

struct Questionnaire {
  ConfState& state;
  const OldIni& old;
  std::vector<std::string> lines;  // PYXLET.INI so far
  // Answers that later questions depend on.
  bool loadOriginalNo = false;
  bool sortAddressBook = false;
  bool logFile = false;
  std::string pathVariable = {};  // where programs named without a directory are looked for

  void write(std::string_view line) { lines.emplace_back(line); }
  // "% " + each line.
  void remarks(const std::vector<std::string>& texts);
};

struct TextAt {
  int row = 0;
  int col = 0;  // 0: centred on column 41
  std::string text;
};

struct BoxText {
  int top = 0, bottom = 0;  // columns 7 to 73
  std::vector<TextAt> lines;
};

struct QuestionForm {
  int upperBottom = 11;
  std::vector<TextAt> upper;
  std::vector<std::string> lower;  // rows 20-22, column 9, in a box from row 19 to 23
  std::vector<BoxText> extra;      // further boxes of a question
  // Texts drawn last in colours of their own (a red line, a marked word,
  // the label on the input box).
  std::vector<std::pair<TextAt, textui::Colours>> marked;
  TextAt prompt;
  int fieldRow = 14, fieldCol = 9, width = 63, options = 0;
  // The input box around the field's row.
  int inputLeft = 7, inputRight = 73;
  std::string inputTitle;
  // An answer given earlier on the same screen, shown in its input box (at
  // fieldCol, padded to width, in the colours the box gives the field).
  struct Answered {
    int fieldRow = 14;
    std::string text;
  };
  std::vector<Answered> answered;
};

// Draws the form and edits preset until accept() takes the answer (the
// text as the field returns it). accept() beeps or shows its own message
// when it refuses; it may change the text shown next time.
std::string askQuestion(Questionnaire& q, const QuestionForm& form, std::string preset,
                        const std::function<bool(std::string& answer)>& accept);

// A Y/N question: the answer must be "Y" or "N" (others beep); true for "Y".
bool askYesNo(Questionnaire& q, const QuestionForm& form, bool preset);

// A "1) or 2)" question: the answer must be "1" or "2" (others beep); true
// for "1".
bool askOneOrTwo(Questionnaire& q, const QuestionForm& form, bool presetOne);

// The default of most Y/N and 1/2 questions from an old value: "N" when it is not
// empty and not "YES" (any case), else "Y".
bool yesUnlessOtherwise(std::string_view oldValue);

}  // namespace pyxconf
