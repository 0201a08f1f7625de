// "Where is QV.CFG ?" and "Where is pyxlet ?".
#include "pyxconf/where_is.hpp"

#include <algorithm>
#include <array>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxconf/backdrop.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/form.hpp"
#include "pyxconf/program_lookup.hpp"
#include "textui/dir_box.hpp"
#include "textui/key_table.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

// Asks for a file's path in a one-field form and returns the spelling existingFile finds, and
// works out presets for the two questions. askWhereIs runs the form and hands each entered text to
// acceptedAnswer, which completes it, looks it up and may refuse it. An empty result keeps the
// form on its field; a found file ends it. Leaving is by exception: Esc, or a directory box left
// without a choice, throws RunEnd, so askWhereIs then returns nothing.
constexpr int kFieldCol = 27;
constexpr int kFieldWidth = 50;

// The result keeps its closing separator so a name can be appended directly: "/a/b/" gives "/a/".
// It is empty when nothing lies above, as for "/" or "b/".
std::string parentOf(const std::string& dir) {
  std::string d = dir;
  while (!d.empty() && platform::isSeparator(d.back())) d.pop_back();
  const size_t cut = d.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : d.substr(0, cut + 1);
}

// Esc ends the run; with the hint, F1 is shown as the key of the
// directory box (the field itself opens it).
constexpr std::array<textui::KeyBinding<FieldAction>, 1> kKeys{{{{textui::key::Esc}, FieldAction::Quit}}};
constexpr std::array<textui::KeyBinding<FieldAction>, 2> kKeysWithHint{{
    {{textui::key::Esc}, FieldAction::Quit},
    {{textui::key::wait(textui::key::F1)}, FieldAction::Accept, {"[F1]-Directory", 15, 33}},
}};

// The answer as the field gave it, made whole and looked up: the file in its
// real spelling, or "" when it was refused (and the user told why).
std::string acceptedAnswer(ConfState& state, const WhereIs& q, const std::string& text, std::string& preset) {
  textui::Ui& ui = state.ui;
  std::string answer(platform::trimRight(text));
  if (answer.empty()) {
    std::string chosen = "*.*";
    textui::dir(ui, chosen, state.startDir);
    if (chosen.empty()) throw RunEnd{0};
    answer = chosen;
    textui::printAt(ui, q.row, kFieldCol, answer, kFieldColours);
  }
  answer = completeAnswer(answer, q.fileName);
  // Stored before the lookup, so that after a refusal the field opens again with the completed
  // path instead of the text as typed.
  preset = answer;
  std::string found = existingFile(answer);
  if (found.empty()) {
    notFound(state, answer);
  } else if (q.inCommands && !fitsUnquoted(found)) {
    textui::beep(ui);
    notice(state, found + "|The path of " + std::string(q.fileName) +
                      " must not hold a blank, a double quote|"
                      "or a control character: QV.CFG starts it unquoted.||"
                      "Put it in a directory whose path has none.");
    return {};
  }
  return found;
}

}  // namespace

std::string completeAnswer(std::string_view answer, std::string_view fileName) {
  std::string a(platform::trimRight(answer));
  // The name is sought anywhere in the path, in either case, so the directory test below is still
  // needed: for the file "pyxlet", a directory "/opt/pyxlet" becomes "/opt/pyxlet/pyxlet".
  const bool names = platform::upperAscii(a).find(platform::upperAscii(fileName)) != std::string::npos;
  if (!a.empty() && (platform::isDirectory(a) || !names)) {
    if (!platform::isSeparator(a.back())) a += '/';
    a += fileName;
  }
  return a;
}

bool fitsUnquoted(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char c) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and count as a control
    // character; unsigned it is 195 and passes.
    const auto b = static_cast<unsigned char>(c);
    return b == ' ' || b == '"' || b < 32 || b == 127;
  });
}

std::string askWhereIs(ConfState& state, const WhereIs& q, std::string preset) {
  textui::Ui& ui = state.ui;
  const std::string prompt = "Where is " + std::string(q.fileName) + " ?";
  const Backdrop below(state);
  std::string found;
  Form field(state, q.directoryHint ? FormKeys(kKeysWithHint) : FormKeys(kKeys));
  field.run({
      [&] {
        below.paint();
        textui::printAt(ui, q.row, 5, prompt, kPageText);
        if (q.directoryHint) drawBox(state, {14, 31, 16, 48});
      },
      [&] { field.edit({q.row, kFieldCol, kFieldWidth, textui::edit_option::kUpperCase}, preset); },
      [&](const FieldEnd& end) {
        if (end.action == FieldAction::Quit) throw RunEnd{0};
        found = acceptedAnswer(state, q, end.text, preset);
        return found.empty() ? Form::Next::Field : Form::Next::Done;
      },
  });
  return found;
}

std::string defaultQvCfg(const std::string& startDir) {
  const std::string parent = parentOf(startDir);
  // Without a parent the lookups below would use bare relative names.
  if (parent.empty()) return {};
  if (std::string f = existingFile(parent + "QV.CFG"); !f.empty()) return f;
  return existingFile(parent + "QUORVEL/QV.CFG");
}

std::string defaultPyxlet(const std::string& startDir, const std::string& programDir) {
  // The name is joined as is, so startDir must end in a separator; programDir likewise.
  if (std::string f = existingFile(startDir + "pyxlet"); !f.empty()) return f;
  if (programDir.empty()) return {};
  return existingFile(programDir + "pyxlet");
}

}  // namespace pyxconf
