// The questions answered with one character: the tag line order, the right
// margin and the YES/NO switches.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text.hpp"
#include "pyxconf/questions.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

using textui::edit_option::kEndAtLast;
using textui::edit_option::kNoDigits;
using textui::edit_option::kNumber;
using textui::edit_option::kUpperCase;

// Lower case is raised and digits are kept out because askYesNo accepts only "Y" or "N"; the
// one-character field ends by itself once it is filled.
constexpr int kYesNoOptions = kNoDigits | kUpperCase | kEndAtLast;

std::string yesNo(bool yes) { return yes ? "YES" : "NO"; }

// Explanation lines at column 9 from row 6 on.
std::vector<TextAt> explained(const std::vector<std::string>& lines, int firstRow = 6) {
  // Line i goes to row firstRow + i, so three lines fill rows 6 to 8. More than six from row 6
  // would reach past row 11, where the upper box ends by default.
  std::vector<TextAt> out;
  for (size_t i = 0; i < lines.size(); ++i) out.push_back({firstRow + static_cast<int>(i), 9, lines[i]});
  return out;
}

// The caller chooses both columns, and fieldCol has to lie past the end of the prompt: "Sort
// QV.ADR?  [Y/N] : " is 22 characters long and starts at column 29, so its field stands at 51.
QuestionForm yesNoForm(const std::vector<std::string>& lines, const char* prompt, int promptCol, int fieldCol) {
  QuestionForm f;
  f.upper = explained(lines);
  f.prompt = {14, promptCol, prompt};
  f.fieldRow = 14;
  f.fieldCol = fieldCol;
  f.width = 1;
  f.options = kYesNoOptions;
  return f;
}

// Writes the remarks in head as they are, so they must bring their own "%", then the setting and a
// blank line. The key includes its "=": "Sound=" with false becomes "Sound=NO".
void writeYesNo(Questionnaire& q, const std::vector<std::string>& head, const std::string& key, bool yes) {
  for (const std::string& h : head) q.write(h);
  q.write(key + yesNo(yes));
  q.write("");
}

}  // namespace

// Answer 1 is stored as YES and 2 as NO. The preset is 1 unless the old file holds something other
// than YES, so a first run offers 1. The lines shown on the screen also go into the INI file as
// remarks.
void askTagLast(Questionnaire& q) {
  const std::vector<std::string> lines = {"You can select one of two ways to edit your messages",
                                          "Sequence : 1) Reformat then edit then add a tag line. ",
                                          "      or : 2) Reformat then add a tag line, then edit."};
  QuestionForm f;
  f.upper = {{6, 0, lines[0]}, {8, 0, lines[1]}, {10, 0, lines[2]}};
  f.prompt = {14, 29, "Preference 1) or 2) : "};
  f.fieldRow = 14;
  f.fieldCol = 51;
  f.width = 1;
  f.options = kNumber | kEndAtLast;
  const bool first = askOneOrTwo(q, f, yesUnlessOtherwise(q.old.value("TagLast=")));
  q.write("");
  q.remarks(lines);
  q.write("%");
  q.write("% If TagLast=YES : Reformat -> Edit message -> Add Tag.");
  q.write("% If TagLast=NO  : Reformat -> Add Tag -> Edit message.");
  q.write("%");
  q.write(first ? "TagLast=YES" : "TagLast=NO");
}

void askRightMargin(Questionnaire& q) {
  QuestionForm f;
  f.upper = {{6, 9, "When Pyxlet tries to (re)-format a message (repairing the long"},
             {7, 9, "'shark-teeth' broken lines), it needs to know at which column"},
             {8, 9, "you want the text lines to be wrapped."},
             {10, 9, "Here you define the right margin for your replies This"},
             {11, 9, "should be a value from 40 to 79. A recommended value is 72."}};
  f.prompt = {15, 26, "Right margin ? (40-79) : "};
  f.fieldRow = 15;
  f.fieldCol = 51;
  f.width = 2;
  f.options = kNumber;
  const std::string old = q.old.value("RightMargin=");
  // The check runs on a copy without trailing blanks, and anything but digits counts as 0, so an
  // empty field, "7x", "39" and "80" are all refused, while "40" and "79" pass. A refusal beeps
  // and puts 72 into the field for the next try. An old value is offered unchecked, so an old 90
  // is shown first and refused only when it is entered.
  const std::string value = askQuestion(q, f, old.empty() ? "72" : old, [&](std::string& a) {
    const std::string digits(platform::trimRight(a));
    const bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    const int margin = number ? std::atoi(digits.c_str()) : 0;
    if (margin > 39 && margin < 80) return true;
    textui::beep(q.state.ui);
    a = "72";
    return false;
  });
  q.write("% Right margin. 40 - 79 is O.K.");
  q.write("%");
  q.write("RightMargin=" + value);
  q.write("");
}

void askStuffKeyboard(Questionnaire& q) {
  const std::vector<std::string> lines = {"You can stuff the keyboard buffer with the 'N' character",
                                          "in case you cancelled a reply. With this you can automatically",
                                          "answer 'No' to the redundant Quorvel prompt: Save message?"};
  const std::string old = q.old.value("StuffKeyboard=");
  // Without an old value the preset is Y.
  const bool yes = askYesNo(q, yesNoForm(lines, "Stuff the keyboard buffer ?", 26, 54), old.empty() || old == "YES");
  q.remarks(lines);
  writeYesNo(q, {"%"}, "StuffKeyboard=", yes);
}

void askBlindSupport(Questionnaire& q) {
  const std::vector<std::string> lines = {"For blind users only. Do you want the cursor to be displayed",
                                          "at all times, for use with a speech synthesizer? If you say",
                                          "'Yes' then disabeling colour might give better results too."};
  // Here a missing old value gives N, as the question concerns blind users only; just an old YES
  // presets Y.
  const bool yes = askYesNo(q, yesNoForm(lines, "Blind support (y/N) ?", 30, 53), q.old.value("BlindSupport=") == "YES");
  // The rest of the run follows the answer.
  q.state.blind = yes;
  // The text interface keeps its own flag beside the run's, so both must be set together for the
  // following screens to agree.
  q.state.ui.blindSupport = yes;
  q.remarks(lines);
  writeYesNo(q, {"%"}, "BlindSupport=", yes);
}

void askColor(Questionnaire& q) {
  const bool colour = q.state.ui.colourDisplay;
  // The detected display changes only the wording of the second line; the preset comes from the
  // old file alone.
  const std::vector<std::string> lines = {
      "The configuration program has detected that this computer has",
      colour ? "a colour video card. Do you want Pyxlet to use colours ?" : "not a colour video card. Use colours anyway ?"};
  std::string old = q.old.value("Color=");
  // The spelling "Colour=" is read only when "Color=" gives nothing; the new file gets "Color=" in
  // either case.
  if (old.empty()) old = q.old.value("Colour=");
  const bool yes = askYesNo(q, yesNoForm(lines, "Use colour ?  [Y/N] : ", 29, 51), yesUnlessOtherwise(old));
  writeYesNo(q, {"% YES= use colours, NO= use black/white", "%"}, "Color=", yes);
}

void askSortAddressBook(Questionnaire& q) {
  const std::vector<std::string> lines = {"Pyxlet can detect whether or not the Address Book file has",
                                          "been modified. Do you want Pyxlet to automatically sort the",
                                          "Address Book file QV.ADR after any modification?"};
  // The answer is kept in the questionnaire as well as written, since the surname question below
  // and later ones depend on it.
  q.sortAddressBook = askYesNo(q, yesNoForm(lines, "Sort QV.ADR?  [Y/N] : ", 29, 51),
                               yesUnlessOtherwise(q.old.value("SortAddressBook=")));
  writeYesNo(q, {"% Sort Quorvel Address Book file QV.ADR", "%"}, "SortAddressBook=", q.sortAddressBook);

  // Stays false when the address book is not sorted, so SortOnSurName=NO is still written although
  // the question was skipped.
  bool surname = false;
  if (q.sortAddressBook) {
    const std::vector<std::string> s = {"Would you like to sort the Quorvel Address Book automatically",
                                        "on Surname? (If not then QV.ADR is sorted on First Name.)"};
    // Surname sorting is preset to Y only by an old YES in any letter case; an empty value means
    // N, unlike the sorting question before it.
    surname = askYesNo(q, yesNoForm(s, "Sort on Surname ?  [Y/N] : ", 24, 51),
                       platform::upperAscii(q.old.value("SortOnSurName=")) == "YES");
  }
  writeYesNo(q, {"% YES= sort on Surname, NO= sort on First Name", "%"}, "SortOnSurName=", surname);
}

void askSound(Questionnaire& q) {
  const std::vector<std::string> lines = {"In QV.CFG you can define whether sounds should be heard or not.",
                                          "This feature can be handy if you do not want to wake up your",
                                          "family when you are working late."};
  QuestionForm f = yesNoForm(lines, "Sound ON ?    [Y/N] : ", 29, 51);
  const bool noSound = q.state.host.noSound;
  // An additional box on rows 17 to 19, below the input field, tells what the patcher found in
  // QV.CFG.
  f.extra.push_back({17, 19, {{18, 0, std::string("In your QV.CFG file 'NoSound' ") + (noSound ? "IS" : "is NOT") + " activated..."}}});
  // NoSound in QV.CFG overrules the old setting: the preset is then N even if the old file said
  // YES. It is only a preset, and the user can still answer Y. The key's capitals do not matter,
  // because OldIni compares keys without regard to case.
  const bool yes = askYesNo(q, f, noSound ? false : yesUnlessOtherwise(q.old.value("SOUND=")));
  writeYesNo(q, {"% YES= Sound is ON,  NO= Sound is OFF", "%"}, "Sound=", yes);
}

void askShowQuoteRatio(Questionnaire& q) {
  const std::vector<std::string> lines = {"You can have a report on screen about the number of quoted",
                                          "lines, the number of reply lines and a calculation of the",
                                          "'Quote Ratio' of your reply."};
  // The preset is Y for a missing value or YES, and N for anything else, so an old "no" gives N.
  // As with Sound, the key is looked up in capitals but written in mixed case.
  const bool yes = askYesNo(q, yesNoForm(lines, "Show Quote Ratio? [Y/N] : ", 25, 51),
                            yesUnlessOtherwise(q.old.value("SHOWQUOTERATIO=")));
  writeYesNo(q, {"% YES= Show Quote Ratio Report,  NO= Don't.", "%"}, "ShowQuoteRatio=", yes);
}

}  // namespace pyxconf
