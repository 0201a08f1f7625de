// The questions that name programs: the editors, PGP and Sigvar.
#include <langinfo.h>

#include <string>
#include <vector>

#include "platform/text.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/program_lookup.hpp"
#include "pyxconf/questions.hpp"
#include "textui/dir_box.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

using textui::edit_option::kUpperCase;

// What an empty answer does.
enum class WhenEmpty { AskAgain, AcceptAfterBox, Accept };

// Asks for the message editor, the editor for other files, PGP and Sigvar, and writes each answer
// below its remarks. Each question is a form from programForm, with acceptProgram as the check
// that decides whether askQuestion asks again. An empty answer or a missing program may lead
// through chooseFile, which opens the directory box at the start directory. The order of the
// writes is the order of the lines in the INI file, so each remark has to be written just before
// its key.
std::string chooseFile(Questionnaire& q) {
  std::string chosen = "*.*";
  textui::dir(q.state.ui, chosen, q.state.startDir);
  return chosen;
}

// The answer checked as a program; a, when accepted, becomes the program in
// its spelling on disk. boxWhenMissing: a name that is not found opens the
// directory box after the message.
bool acceptProgram(Questionnaire& q, std::string& a, WhenEmpty empty, bool boxWhenMissing) {
  std::string name(platform::trimRight(a));
  if (name.empty()) {
    if (empty == WhenEmpty::Accept) return true;
    name = chooseFile(q);
    // The box was left without a choice: AcceptAfterBox takes this as "no program", AskAgain
    // returns false and the question comes back.
    if (name.empty()) return empty == WhenEmpty::AcceptAfterBox;
  }
  ProgramLookup found = lookUpProgram(name, q.pathVariable);
  // Only one more try is made from the box; if that name is missing too, the switch below reports
  // it and the question is asked again.
  if (found.result == ProgramLookup::Result::NotFound && boxWhenMissing) {
    notFound(q.state, name);
    name = chooseFile(q);
    if (name.empty()) {
      // The rejected text becomes the next preset, so clearing it brings the question back with an
      // empty field instead of the missing name.
      a.clear();
      return false;
    }
    found = lookUpProgram(name, q.pathVariable);
  }
  switch (found.result) {
    case ProgramLookup::Result::Found:
      // For a name found on PATH this is the file name alone; for a name with a path it is the
      // whole resolved path.
      a = found.value;
      return true;
    case ProgramLookup::Result::NotExecutable:
      notice(q.state, name + "|is not an executable program...", textui::MessageMode::seconds(3));
      break;
    case ProgramLookup::Result::NotFound:
      notFound(q.state, name);
      break;
  }
  // Hands the name back as the next preset, also when it came from the box, so that the user can
  // correct it instead of typing it again.
  a = name;
  return false;
}

// Upper-casing the field does no harm to the program's name, since the lookup ignores case and an
// accepted answer is replaced by the spelling on disk.
QuestionForm programForm(std::vector<TextAt> upper, int fieldRow) {
  QuestionForm f;
  f.upper = std::move(upper);
  f.fieldRow = fieldRow;
  f.options = kUpperCase;
  return f;
}

// The parameters below a program's question, on its screen, with the
// program's answer still shown above.
std::string askParameters(Questionnaire& q, QuestionForm form, const std::string& program,
                          const std::string& preset) {
  form.extra.push_back({17, 19, {{18, 9, "Enter additional parameters to use with this editor."}}});
  // Has to come before fieldRow changes: the old row, 14 for both editors, is where the program is
  // shown as answered, while the new field opens on row 22. The form is a copy, so the caller's
  // own stays as it was.
  form.answered.push_back({form.fieldRow, program});
  form.fieldRow = 22;
  // Drops the upper-casing, because parameters can depend on case.
  form.options = 0;
  return askQuestion(q, form, preset, [](std::string&) { return true; });
}

// Any code set other than exactly "UTF-8" counts as CP437, so the result is one of the two values
// EditorCharset is written with.
std::string localeCharset() {
  return std::string(nl_langinfo(CODESET)) == "UTF-8" ? "UTF-8" : "CP437";
}

}  // namespace

void askMsgEditor(Questionnaire& q) {
  QuestionForm f = programForm({{6, 9, "Now enter the full drive + path + program name of the editor"},
                                {7, 9, "you want to use for editing messages, please."},
                                {9, 9, "Press [F1] to select from a directory."}},
                               14);
  std::string old = q.old.value("MsgEditor=");
  // A configuration without MsgEditor= offers the value of its Editor= key instead.
  if (old.empty()) old = q.old.value("Editor=");
  // AskAgain means this question cannot end without a program, so the parameters below can be
  // asked unconditionally.
  const std::string editor =
      askQuestion(q, f, old, [&](std::string& a) { return acceptProgram(q, a, WhenEmpty::AskAgain, false); });
  q.write("");
  q.write("% Full drive + path + filename of message editor");
  q.write("%");
  q.write("MsgEditor=" + editor);
  q.write("");

  // No DOS default here: a file name passed to every editor would be opened by it.
  const std::string params = askParameters(q, f, editor, q.old.value("EditorParam="));
  q.write("% Additional parameter(s).");
  q.write("%");
  q.write("EditorParam=" + params);
  q.write("");

  // Not asked on the screen: an old "utf-8" is kept as "UTF-8", and a missing or different value
  // is replaced by the one that fits the locale.
  std::string charset = platform::upperAscii(q.old.value("EditorCharset="));
  if (charset != "UTF-8" && charset != "CP437") charset = localeCharset();
  q.write("% The characters your editor reads and writes: UTF-8 or CP437.");
  q.write("%");
  q.write("EditorCharset=" + charset);
  q.write("");
}

void askOtherEditor(Questionnaire& q) {
  QuestionForm f = programForm({{6, 9, "Now enter the full drive + path + program name of the editor"},
                                {7, 9, "you want to use for editing OTHER files i.e. files other than"},
                                {8, 9, "messages. In Quorvel you can call Alt-E to edit other files."},
                                {10, 9, "Press [F1] to select from a directory."}},
                               14);
  const std::string editor = askQuestion(q, f, q.old.value("EditorForOtherFiles="), [&](std::string& a) {
    return acceptProgram(q, a, WhenEmpty::AcceptAfterBox, false);
  });
  q.write("% Full drive + path + filename of editor for other files.");
  q.write("%");
  q.write("EditorForOtherFiles=" + editor);
  q.write("");

  std::string params;
  // Without an editor there is nothing to pass parameters to; the question is left out and the key
  // is written empty, which also drops any old parameters.
  if (!editor.empty()) params = askParameters(q, f, editor, q.old.value("EditorForOtherFilesParam="));
  q.write("% Additional parameter(s) for editing of OTHER files.");
  q.write("%");
  q.write("EditorForOtherFilesParam=" + params);
  q.write("");
}

void askPgp(Questionnaire& q) {
  QuestionForm f = programForm({{6, 9, "If you use PGP (Pretty Good Privacy) then enter the full"},
                                {7, 9, "drive + path + program name where PGP.EXE can be found."},
                                {8, 9, "If you do not use PGP then leave this entry blank."},
                                {10, 9, "Press [F1] to select from a directory."}},
                               15);
  const std::string pgp = askQuestion(q, f, q.old.value("PGPProgram="), [&](std::string& a) {
    return acceptProgram(q, a, WhenEmpty::Accept, true);
  });
  q.write("% If you use PGP.EXE, then put here the full path");
  q.write("% and file name of the PGP program");
  q.write("% Example : PGPProgram=D:\\PGP\\PGP.EXE");
  q.write("%");
  q.write("PGPProgram=" + pgp);
  q.write("");

  // Shared by the form and by the remarks, which are written even when the Sigvar question is not
  // asked.
  const std::vector<std::string> lines = {"For fast PGP decryption of a message and encryption of",
                                          "your reply, the reply can be handed to the Sigvar program by",
                                          "Pyxlet. Put here the complete path+filename of SIGVAR.EXE"};
  std::string sigvar;
  // Sigvar is asked for only when a PGP program was given; otherwise its old value is not carried
  // over and the key is written empty.
  if (!pgp.empty()) {
    QuestionForm s = programForm({{6, 9, lines[0]}, {7, 9, lines[1]}, {8, 9, lines[2]},
                                  {10, 9, "Press [F1] to select from a directory."}},
                                 15);
    s.marked.push_back({{9, 9, "If you do not use Sigvar then just press Enter"}, {4, kBoxText.bg}});
    sigvar = askQuestion(q, s, q.old.value("Sigvar="), [&](std::string& a) {
      return acceptProgram(q, a, WhenEmpty::Accept, true);
    });
  }
  q.remarks(lines);
  q.write("%");
  q.write("% Apart from this parameter you have to decide in each Section");
  q.write("% whether to call Sigvar or not.");
  q.write("%");
  q.write("% Example: Sigvar=D:\\MARROWIN\\QUORVEL\\SIGVAR\\SIGVAR.EXE");
  q.write("%");
  q.write("Sigvar=" + sigvar);
  q.write("");
}

}  // namespace pyxconf
