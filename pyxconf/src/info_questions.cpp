// The editor's second file, the log, the printer and the two values that
// only QV.CFG decides.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/information.hpp"
#include "pyxconf/questions.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

using textui::edit_option::kEndAtLast;
using textui::edit_option::kNoDigits;
using textui::edit_option::kNumber;
using textui::edit_option::kUpperCase;

// An information page in the form of a question: the upper box and a key.
void showUpperBox(Questionnaire& q, int upperBottom, const std::vector<TextAt>& upper) {
  InformationPage page;
  page.boxes = {{4, 7, upperBottom, 73}};
  for (const TextAt& t : upper) page.lines.push_back({t.row, t.col, t.text, kBoxText});
  showInformation(q.state, page);
}

// Row numbers count up from the given row at column 9, so seven lines from row 5 fill rows 5 to 11
// and leave row 12 for the bottom edge of a box with upperBottom 12.
std::vector<TextAt> rowsFrom(int row, const std::vector<std::string>& lines) {
  std::vector<TextAt> out;
  for (const std::string& l : lines) out.push_back({row++, 9, l});
  return out;
}

// A count in Kb above 0, or 0.
int kilobytes(const std::string& text) {
  // Only trailing blanks are dropped: "64 " gives 64, but " 64", "6k" and "" give 0. The limit of
  // six digits keeps the value at 999999 or below, so atoi cannot overflow.
  const std::string t(platform::trimRight(text));
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 6) return 0;
  return std::atoi(t.c_str());
}

}  // namespace

// Asks up to two questions and writes each answer below its remarks. The second question depends
// on the first, because an order of two files has meaning only when both are sent.
void askLoadOriginal(Questionnaire& q) {
  const std::vector<std::string> lines = {
      "Usually Pyxlet sends 2 files to your editor: QV.MSG with the",
      "(re)-formatted text and QUORV.BAK with the original text.",
      "However some of the users prefer NOT to load the original",
      "message in the editor too, but rather they just want to load",
      "the reformatted message.",
      "This is not the author's preference, but you are given the",
      "option to say YES or NO whether to load the original or not."};
  QuestionForm f;
  f.upperBottom = 12;
  f.upper = rowsFrom(5, lines);
  // The prompt starts in column 19 and its question mark stands in column 41, so the one-character
  // field at column 43 falls into the gap before "(YES preferred)".
  f.prompt = {15, 19, "Load Original Message ?      (YES preferred)"};
  f.fieldRow = 15;
  f.fieldCol = 43;
  f.width = 1;
  f.options = kNoDigits | kUpperCase;
  const bool load = askYesNo(q, f, yesUnlessOtherwise(q.old.value("LoadOriginalMessage=")));
  // The flag is kept in the negative: answering YES stores false here while the file gets
  // LoadOriginalMessage=YES.
  q.loadOriginalNo = !load;
  q.remarks(lines);
  q.write("%");
  q.write(std::string("LoadOriginalMessage=") + (load ? "YES" : "NO"));
  q.write("");

  // Three states are needed: YES, NO and not asked. Without the original the value stays empty,
  // and the remarks below are written with no NormalOrder line after them.
  std::optional<bool> normalOrder;
  if (load) {
    QuestionForm o;
    o.upper = {{5, 9, "Pyxlet sends 2 files to your editor: QV.MSG with the"},
               {6, 9, "(re)-formatted text and QUORV.BAK with the original text."},
               {7, 9, "In what order should these be send:"},
               {9, 9, "    1)  QV.MSG QUORV.BAK  (Normal order)"},
               {10, 9, "    2)  QUORV.BAK QV.MSG  (Reverse order, for use with Aurora)"}};
    // The prompt fills columns 29 to 50, its last blank included, so the field at 51 follows
    // directly.
    o.prompt = {15, 29, "Preference 1) or 2) : "};
    o.fieldRow = 15;
    o.fieldCol = 51;
    o.width = 1;
    o.options = kNumber | kEndAtLast;
    normalOrder = askOneOrTwo(q, o, yesUnlessOtherwise(q.old.value("NormalOrder=")));
  }
  q.write("% In what order the message file and the .BAK must be sent to your editor:");
  q.write("% If you use AURORA then set NormalOrder to NO.");
  q.write("%");
  if (normalOrder) q.write(*normalOrder ? "NormalOrder=YES" : "NormalOrder=NO");
  q.write("");
}

// Nothing is asked here: the value was collected from QV.CFG, and the page just tells the user
// what will be written. The key that closes it is ignored, so Esc has no special effect at this
// point.
void showRealTime24(Questionnaire& q) {
  const bool on = q.state.host.realTime24;
  showUpperBox(q, 11,
                  {{6, 9,
                    on ? "You have enabled the parameter 'RealTime24' in the QV.CFG file."
                       : "You have disabled the parameter 'RealTime24' in the QV.CFG file."},
                   {8, 9,
                    on ? "Therefore the parameter RealTime24= in PYXLET.INI is set to YES."
                       : "Therefore the parameter RealTime24= in PYXLET.INI is set to NO."},
                   {10, 9, "Press any key to continue..."}});
  q.write("% If you have enabled RealTime24 in the Quorvel configuration");
  q.write("% file QV.CFG then this should be set to YES");
  q.write("%");
  q.write(on ? "RealTime24=YES" : "RealTime24=NO");
  q.write("");
}

void showHighBit(Questionnaire& q) {
  std::string setting(platform::trimRight(q.state.host.highBit));
  // An empty setting becomes "#", which also guarantees that substr(0, 1) below has a character to
  // take.
  if (setting.empty()) setting = "#";
  const std::string first = "If for any [section] no high Ascii is allowed, then";
  const std::string second = "High Ascii characters will be replaced by a '" + setting + "'";
  // Written before the key is awaited.
  q.write("% " + first);
  q.write("% " + second);
  q.write("%");
  // The remark quotes the whole setting while the value is its first character: "*" gives
  // HighBit=*, and "*+" would give HighBit=* as well.
  q.write("HighBit=" + setting.substr(0, 1));
  q.write("");
  showUpperBox(q, 12, {{6, 9, first}, {7, 9, second}, {9, 9, "HighBit=" + setting.substr(0, 1)},
                          {11, 9, "Press any key to continue"}});
}

// LPT1 serves twice, as the suggestion when the old file has no value and as the result when the
// user clears the field. Any text is accepted, since a file name is as valid as a port.
void askPrinter(Questionnaire& q) {
  const std::vector<std::string> lines = {"You can print 'Help' topics to your printer or to a file.",
                                          "Please enter your printer port here e.g. LPT1 or LPT2",
                                          "If you type a file name, then make sure that you enter",
                                          "the full path- and file name."};
  QuestionForm f;
  f.upper = {{6, 9, lines[0]}, {7, 9, lines[1]}, {9, 9, lines[2]}, {10, 9, lines[3]}};
  f.fieldRow = 15;
  const std::string old = q.old.value("Printer=");
  std::string value = askQuestion(q, f, old.empty() ? "LPT1" : old, [](std::string&) { return true; });
  if (value.empty()) value = "LPT1";
  q.remarks(lines);
  q.write("%");
  q.write("Printer=" + value);
  q.write("");
}

// Asks for the file first and for its two sizes only when a name was given. An empty name is a
// valid answer that means no log, and q.logFile records which case applies.
void askLogFile(Questionnaire& q) {
  const std::vector<std::string> lines = {"A one line summary of your personal Netmail and Echomail",
                                          "messages can be stored in a log file.  For every section you",
                                          "should define whether or not a line should be added to this",
                                          "file."};
  QuestionForm f;
  f.upperBottom = 12;
  f.upper = rowsFrom(5, lines);
  // The four remark lines end at row 8. These two rows are added to the screen alone: q.remarks()
  // gets lines, not f.upper, so the hint about the default stays out of the written file.
  f.upper.push_back({10, 9, "The default name for this file is PYXLET.LOG and it will be"});
  f.upper.push_back({11, 9, "placed in the current \\PYXLET directory."});
  f.fieldRow = 15;
  f.options = kUpperCase;
  const std::string old = q.old.value("LogFile=");
  const std::string answer =
      askQuestion(q, f, old.empty() ? q.state.pyxletDir + "PYXLET.LOG" : old, [](std::string&) { return true; });
  // The log need not exist yet: its directories in their spelling on disk, the name as typed.
  const std::string name(platform::trimRight(answer));
  // An empty name is not resolved, so that it stays empty and switches the log off.
  const std::string value = name.empty() ? std::string() : platform::resolveForCreate(name);
  q.logFile = !value.empty();
  q.remarks(lines);
  q.write("%");
  q.write("LogFile=" + value);
  q.write("");

  // Declared outside the loop because they are written after it. Without a log file both stay
  // empty, and the two size keys are written with nothing after the equals sign.
  std::string maxKb, minKb;
  // q.logFile does not change inside, so the loop ends through the break at its foot. Sizes of 64
  // and 56 pass; 56 and 56 beep and bring both questions back, starting again from the old file's
  // values or the defaults, not from what was just typed.
  while (q.logFile) {
    QuestionForm m;
    m.upper = {{7, 9, "Pyxlet cleans the log file automatically for you. Please, enter"},
               {8, 9, "the maximum size in Kb this file should have? "}};
    m.fieldRow = 18;
    m.fieldCol = 39;
    m.width = 4;
    m.options = kNumber;
    m.inputLeft = 27;
    m.inputRight = 53;
    m.inputTitle = "Maximum Log Size";
    const std::string oldMax = q.old.value("MaxLogSizeKb=");
    // Refuses whatever kilobytes() turns into 0, which covers an empty field and a plain 0 as well
    // as text that is no number.
    maxKb = askQuestion(q, m, oldMax.empty() ? "64" : oldMax, [&](std::string& a) {
      if (kilobytes(a) > 0) return true;
      textui::beep(q.state.ui);
      return false;
    });
    // The copy keeps the column, width, number option and box sides of the first question; only
    // the text, row and title differ. The row moves from 18 to 22.
    QuestionForm n = m;
    n.upper = {{7, 9, "How many Kb do you want to keep after the cleaning of the"}, {8, 9, "PYXLET log file?"}};
    n.fieldRow = 22;
    n.inputTitle = "Log Size After Cleaning";
    const std::string oldMin = q.old.value("MinLogSizeKb=");
    minKb = askQuestion(q, n, oldMin.empty() ? "56" : oldMin, [&](std::string& a) {
      if (kilobytes(a) > 0) return true;
      textui::beep(q.state.ui);
      return false;
    });
    // Strictly greater, so that cleaning the log really makes it shorter.
    if (kilobytes(maxKb) > kilobytes(minKb)) break;
    textui::beep(q.state.ui);
  }
  q.write("% Define the maximum size of the logfile.");
  q.write("%");
  q.write("MaxLogSizeKb=" + maxKb);
  q.write("");
  q.write("% Size of the logfile after cleaning");
  q.write("%");
  q.write("MinLogSizeKb=" + minKb);
  q.write("");
}

}  // namespace pyxconf
