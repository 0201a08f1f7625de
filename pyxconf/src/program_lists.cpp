// The programs that run before and after pyxlet: a list of up to ten.
#include <string>
#include <vector>

#include "platform/text.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/program_lookup.hpp"
#include "pyxconf/questions.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

using textui::edit_option::kEndAtLast;
using textui::edit_option::kNoDigits;
using textui::edit_option::kUpperCase;

// Asks for the programs to run before or after pyxlet, one question per program, until an empty
// answer or the tenth entry ends the list. askRunBefore and askRunAfter fill a ListKind and hand
// it to askProgramList, which builds the form, offers the old entry with the same number and
// writes each accepted entry to the questionnaire. acceptEntry is the check the question repeats
// on, and accepted entries stay visible in a box below the field.
constexpr int kMaxPrograms = 10;

struct ListKind {
  const char* key;        // "RunBeforePyxlet="
  const char* firstLine;  // with the marked word
  const char* marked;     // " BEFORE "
  textui::Colours markColours;
  const char* example;
  bool skipQuestion;      // RunAfterPyxlet: SkipIfCancelled= after each program
};

constexpr const char* kSecondLine = "If you add !F then the file name is passed as a parameter.";
constexpr const char* kThirdLine = "You can define up to a maximum of 10 programs. [F1]-Directory.";

// The entry checked: its first word must be a program that can run; it
// comes back with that word in its spelling on disk.
bool acceptEntry(Questionnaire& q, std::string& a) {
  // A blank entry is accepted without touching a, so the caller has to trim the answer again
  // before it tests for the end of the list.
  const std::string entry(platform::trimRight(a));
  if (entry.empty()) return true;
  const size_t blank = entry.find(' ');
  const std::string program = entry.substr(0, blank);
  const ProgramLookup found = lookUpProgram(program, q.pathVariable);
  if (found.result == ProgramLookup::Result::Found) {
    // The remainder starts with the blank itself: "edit.com !F" is cut at index 8, and if the file
    // is EDIT.COM the entry becomes "EDIT.COM !F".
    a = found.value + (blank == std::string::npos ? std::string() : entry.substr(blank));
    return true;
  }
  if (found.result == ProgramLookup::Result::NotExecutable)
    notice(q.state, entry + "|is not an executable program...", textui::MessageMode::seconds(3));
  else
    notFound(q.state, entry);
  return false;
}

// Keeps the tail, where the program name and its parameters stand: of 70 characters the first 6
// go. From column 9, 64 characters end at column 72, just inside the border at 73.
std::string listed(const std::string& entry) {
  return entry.size() > 64 ? entry.substr(entry.size() - 64) : entry;
}

void askProgramList(Questionnaire& q, const ListKind& kind) {
  // The first 46 characters of the third line end after "programs.", so the key hint stays out of
  // the INI file.
  q.remarks({kind.firstLine, kSecondLine, std::string(kThirdLine).substr(0, 46), kind.example});
  if (!kind.skipQuestion) q.write("%");

  QuestionForm form;
  form.upperBottom = 8;
  form.upper = {{5, 9, kind.firstLine}, {6, 9, kSecondLine}, {7, 9, kThirdLine}};
  // Column 33 is the text's start at 9 plus 24 characters, so the word is printed again exactly
  // over itself in its own colours.
  form.marked.push_back({{5, 33, kind.marked}, kind.markColours});
  BoxText list{12, 23, {}};
  form.fieldRow = 10;
  form.width = 64;
  // Not upper-cased: the parameters after the program keep their case (the
  // program itself is found without regard to case all the same).
  form.options = 0;

  int entries = 0;
  for (int n = 1; n <= kMaxPrograms; ++n) {
    QuestionForm f = form;
    f.extra = {list};
    f.marked.push_back({{9, 34, "\xB4 Program " + std::to_string(n) + " \xC3"}, kBoxText});
    const std::string entry = std::string(platform::trimRight(
        askQuestion(q, f, q.old.value(kind.key, n), [&](std::string& a) { return acceptEntry(q, a); })));
    // Written even for the empty answer that ends the list, so a separator also precedes the empty
    // key below when nothing was entered.
    if (kind.skipQuestion) q.write("%");
    if (entry.empty()) break;
    ++entries;
    list.lines.push_back({12 + n, 9, listed(entry)});
    q.write(std::string(kind.key) + entry);
    if (kind.skipQuestion) {
      // Copied from f to keep the title with the program's number; extra is set anew because the
      // list has gained this entry since f was made.
      QuestionForm s = f;
      s.extra = {list};
      s.marked.push_back({{10, 9, "Skip this program if you cancel the message ?"}, kBoxText});
      s.fieldCol = 55;
      s.width = 1;
      s.options = kNoDigits | kUpperCase | kEndAtLast;
      const bool skip = askQuestion(q, s, "Y", [](std::string&) { return true; }) == "Y";
      q.write(skip ? "SkipIfCancelled=YES" : "SkipIfCancelled=NO");
      list.lines.push_back({12 + n, 65, skip ? " Skip   " : " No Skip"});
    }
  }
  // With no program the key is still written, with nothing after it.
  if (entries == 0) {
    q.write(kind.key);
    if (kind.skipQuestion) q.write("SkipIfCancelled=NO");
  }
  q.write("");
}

}  // namespace

void askRunBefore(Questionnaire& q) {
  askProgramList(q, {"RunBeforePyxlet=", "You can run any program  BEFORE  Pyxlet has started.", " BEFORE ",
                     {15, 2}, "Example : RunBeforePyxlet=\\MARROWIN\\UTILS\\25.EXE", false});
}

void askRunAfter(Questionnaire& q) {
  askProgramList(q, {"RunAfterPyxlet=", "You can run any program  AFTER  Pyxlet has finished.", " AFTER ",
                     {15, 1}, "Example : RunAfterPyxlet=\\MARROWIN\\UTILS\\30.EXE", true});
}

}  // namespace pyxconf
