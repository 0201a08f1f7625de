// The per-section preferences: reading the old sections, the form, saving.
#include "pyxconf/sections.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/form.hpp"
#include "pyxconf/program_lookup.hpp"
#include "pyxconf/pages.hpp"
#include "pyxconf/quit.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

// Produces the [section] blocks of PYXLET.INI. editSections() joins the sections of the templates
// with those found in the old file, presets a form for each from the old values or the defaults,
// and appends the saved form to q.lines. A Preferences array runs parallel to kRows, so one index
// gives the label, key, default and value of a row. Y/N rows hold a single letter in the form and
// are written as YES or NO; file rows hold a file name and are emptied while their Y/N row is not
// Y.
struct Row {
  const char* label;
  const char* key;
  const char* defaultValue;
  int controlledBy;  // -1 for a Y/N row; the index of the Y/N row a file row needs
};

// The order here is the order on the screen and in the file. The last column holds indices into
// this same table: SigFile= names row 7, Signature=. A row inserted above means raising the
// indices that point below it. The labels are 17 characters wide, so that they end just before the
// value column, 8 + 17 = 25.
constexpr std::array<Row, kPreferenceRows> kRows{{
    {"Reformat message ", "Reformat=", "Y", -1},
    {"Ask permission   ", "AskBefore=", "Y", -1},
    {"Add a TagLine    ", "AddTagLine=", "Y", -1},
    {"AutoTag ON ?     ", "AutoTag=", "N", -1},
    {"Use Tag File     ", "TagFile=", "PYXLET.TAG", 2},
    {"Use Long Dates   ", "LongDates=", "Y", -1},
    {"Dates file name  ", "DatesFile=", "PYXLET.DAT", 5},
    {"Add Signature    ", "Signature=", "Y", -1},
    {"Signature file   ", "SigFile=", "PYXLET.SIG", 7},
    {"Call SIGVAR ?    ", "CallSIGVAR=", "N", -1},
    {"Call Sigvar Menu ", "SigvarMenu=", "N", -1},
    {"Use High Ascii   ", "HighAscii=", "Y", -1},
    {"Log your mail    ", "Log=", "Y", -1},
}};

constexpr int kFirstRow = 8, kLabelCol = 8, kValueCol = 25;
// A name may be longer than the part shown: 50 characters can be typed, 42 are displayed in the
// form.
constexpr int kFileWidth = 50, kFileShown = 42;

std::string upper(std::string_view s) { return platform::upperAscii(s); }

bool isFileRow(int r) { return kRows[static_cast<size_t>(r)].controlledBy >= 0; }

std::string shownValue(const std::string& v, bool file) {
  if (!file) return v.empty() ? " " : v.substr(0, 1);
  return platform::fitted(v, kFileShown);
}

// A file row's name made whole: a bare name lies in pyxlet's directory.
std::string fullName(const std::string& name, const std::string& pyxletDir) {
  // A name with any separator or colon is left alone: with pyxlet in "/m/", "PYXLET.TAG" becomes
  // "/m/PYXLET.TAG", but "sub/A.TAG" stays as it is.
  if (name.find_first_of("/\\:") == std::string::npos) return pyxletDir + name;
  return name;
}

void drawForm(Questionnaire& q, int number, const std::string& name, const Preferences& p) {
  ConfState& s = q.state;
  drawFrame(s);
  if (!s.blind) textui::box(s.ui, {4, 6, 23, 75}, kBoxText, 2, "Preferences per [section]", true);
  textui::printAt(s.ui, 6, 8, "Section " + std::to_string(number) + ": [" + name + "]", kBoxText);
  const textui::Colours field = s.blind ? kPageText : kFieldColours;
  for (int r = 0; r < kPreferenceRows; ++r) {
    textui::printAt(s.ui, kFirstRow + r, kLabelCol, kRows[static_cast<size_t>(r)].label, kBoxText);
    textui::printAt(s.ui, kFirstRow + r, kValueCol, shownValue(p[static_cast<size_t>(r)], isFileRow(r)), field);
  }
}

// F10: every file name given must exist. The row of the first that does
// not, or -1 when the section can be written (the names then in their
// spelling on disk).
int checkFiles(Questionnaire& q, Preferences& p) {
  for (int r = 0; r < kPreferenceRows; ++r) {
    std::string& v = p[static_cast<size_t>(r)];
    if (!isFileRow(r)) continue;
    // A file whose Y/N row says no is not used: none is written.
    if (p[static_cast<size_t>(kRows[static_cast<size_t>(r)].controlledBy)] != "Y") v.clear();
    if (platform::isBlank(v)) continue;
    const std::string found = existingFile(fullName(std::string(platform::trimRight(v)), q.state.pyxletDir));
    if (found.empty()) {
      notFound(q.state, platform::trimRight(v));
      return r;
    }
    v = found;
  }
  return -1;
}

constexpr std::array<textui::KeyBinding<FieldAction>, 3> kFormKeys{{
    {{textui::key::Esc}, FieldAction::Quit},
    {{textui::key::wait(textui::key::F10)}, FieldAction::Save, {"[F10]-Save this section.", 22, 8}},
    {{textui::key::wait(textui::key::Up)}, FieldAction::Previous},
}};

// One section's form: a row's field at a time, until it is saved with F10
// (Esc goes through the quit question, which ends the run or comes back to
// the form).
class SectionForm {
 public:
  SectionForm(Questionnaire& q, int number, const std::string& name, Preferences& p)
      : q_(q), number_(number), name_(name), p_(p), form_(q.state, kFormKeys) {}

  void edit() {
    form_.run({[this] { drawForm(q_, number_, name_, p_); }, [this] { beginRow(); },
               [this](const FieldEnd& end) { return ended(end); }});
  }

 private:
  std::string& value() { return p_[static_cast<size_t>(row_)]; }
  bool fileRow() const { return isFileRow(row_); }
  int screenRow() const { return kFirstRow + row_; }
  textui::Colours fieldColours() const { return q_.state.blind ? kPageText : kFieldColours; }

  void show(const std::string& text) {
    textui::printAt(q_.state.ui, screenRow(), kValueCol, shownValue(text, fileRow()), fieldColours());
  }

  // The row's field; a file row whose Y/N row says no starts empty.
  void beginRow() {
    const int control = kRows[static_cast<size_t>(row_)].controlledBy;
    enabled_ = fileRow() && p_[static_cast<size_t>(control)] == "Y";
    if (fileRow() && !enabled_) value().clear();
    const std::string text = fileRow() ? value() : value().substr(0, 1);
    show(text);
    using namespace textui::edit_option;
    form_.edit({screenRow(), kValueCol, fileRow() ? kFileWidth : 1,
                fileRow() ? kUpperCase : kNoDigits | kUpperCase | kEndAtLast, fieldColours()},
               text);
  }

  Form::Next ended(const FieldEnd& end) {
    if (end.action == FieldAction::Quit) {
      quitConfig(q_.state);
      return Form::Next::Repaint;
    }
    value() = platform::trimRight(end.text);
    switch (end.action) {
      case FieldAction::Save:
        return save();
      case FieldAction::Previous:
        show(value());
        row_ = row_ == 0 ? kPreferenceRows - 1 : row_ - 1;
        return Form::Next::Field;
      default:
        break;
    }
    if (!takeRow()) return Form::Next::Field;
    show(value());
    row_ = row_ == kPreferenceRows - 1 ? 0 : row_ + 1;
    return Form::Next::Field;
  }

  // F10: the section is written when every file name it gives exists;
  // otherwise the row of the first that does not is edited again.
  Form::Next save() {
    const int bad = checkFiles(q_, p_);
    if (bad < 0) return Form::Next::Done;
    row_ = bad;
    return Form::Next::Repaint;
  }

  // The row's value checked; false when it is refused (the row is asked
  // again).
  bool takeRow() {
    std::string& v = value();
    if (!fileRow()) {
      if (v == "Y" || v == "N") return true;
      if (row_ > 1) textui::beep(q_.state.ui);
      return false;
    }
    if (!enabled_) {
      v.clear();
      return true;
    }
    if (v.empty()) v = kRows[static_cast<size_t>(row_)].defaultValue;
    const std::string found = existingFile(fullName(v, q_.state.pyxletDir));
    if (found.empty()) {
      notFound(q_.state, fullName(v, q_.state.pyxletDir));
      return false;
    }
    v = found;
    textui::printAt(q_.state.ui, screenRow(), kValueCol, v, fieldColours());
    return true;
  }

  Questionnaire& q_;
  const int number_;
  const std::string& name_;
  Preferences& p_;
  Form form_;
  int row_ = 0;
  bool enabled_ = false;  // a file row whose Y/N row says yes
};

}  // namespace

Preferences defaultPreferences() {
  Preferences p;
  for (size_t i = 0; i < kRows.size(); ++i) p[i] = kRows[i].defaultValue;
  return p;
}

size_t oldSectionsStart(const std::vector<std::string>& oldLines) {
  int headers = 0;
  for (size_t i = 0; i < oldLines.size(); ++i)
    if (platform::trimLeft(oldLines[i]).starts_with("[") && ++headers == 2) return i;
  return oldLines.size();
}

std::vector<std::string> sectionList(const std::vector<std::string>& templateSections,
                                     const std::vector<std::string>& oldLines) {
  std::vector<std::string> list = templateSections;
  // The names in the list, upper-cased: a file of many sections is not
  // compared name by name with every one before it.
  std::unordered_set<std::string> known;
  for (const std::string& n : list) known.insert(upper(n));
  for (size_t i = oldSectionsStart(oldLines); i < oldLines.size(); ++i) {
    const std::string u = upper(platform::trimLeft(oldLines[i]));
    if (u.find("[END]") != std::string::npos) break;
    const size_t close = u.find(']');
    if (!u.starts_with("[") || close == std::string::npos) continue;
    const std::string name(platform::trimLeft(oldLines[i]).substr(1, close - 1));
    if (upper(name) != "DEFAULT" && known.insert(upper(name)).second) list.push_back(name);
  }
  return list;
}

Preferences oldPreferences(const std::string& name, const std::vector<std::string>& oldLines) {
  Preferences p = defaultPreferences();
  const std::string header = "[" + upper(name) + "]";
  size_t i = oldSectionsStart(oldLines);
  // Headers with leading blanks count too: the list of old sections is made
  // from such lines as well.
  for (; i < oldLines.size(); ++i) {
    const std::string u = upper(platform::trimLeft(oldLines[i]));
    if (u.starts_with("[END]")) return p;
    if (u.substr(0, header.size()) == header) break;
  }
  if (i >= oldLines.size()) return p;
  for (++i; i < oldLines.size() && !platform::trimLeft(oldLines[i]).starts_with("["); ++i) {
    const std::string& raw = oldLines[i];
    if (!raw.empty() && raw[0] == '%') continue;
    std::string line;
    for (char c : upper(raw.substr(0, raw.find('%'))))
      if (c != ' ') line += c;
    for (size_t r = 0; r < kRows.size(); ++r) {
      const std::string key = upper(kRows[r].key);
      if (!line.starts_with(key)) continue;
      p[r] = kRows[r].controlledBy >= 0 ? line.substr(key.size()) : (line.find("YES") != std::string::npos ? "Y" : "N");
      break;
    }
  }
  return p;
}

// The keys follow the header in table order, so row r stands r + 1 lines below it: Signature=, row
// 7, is the eighth.
std::vector<std::string> sectionLines(const std::string& name, const Preferences& p) {
  std::vector<std::string> out = {"", "[" + name + "]"};
  for (size_t r = 0; r < kRows.size(); ++r)
    out.push_back(std::string(kRows[r].key) +
                  (kRows[r].controlledBy >= 0 ? p[r] : (p[r] == "Y" ? std::string("YES") : std::string("NO"))));
  return out;
}

// The readers of old sections stop at the [END] label, so the text below it, brackets included, is
// not taken for a section in the next run.
std::vector<std::string> endBlock() {
  return {"",
          "[END]",
          "",
          "VERY IMPORTANT! Do NOT remove this [END] label, please!",
          "Pyxlet will stop reading this file, once it has reached this [END] label.",
          "",
          "So below this [END] label you can put any text you want,",
          "e.g. you can use this space to save unused [Section] blocks.",
          "You do not have to use the % remark character in this part."};
}

void editSections(Questionnaire& q) {
  const std::vector<std::string>& old = q.old.lines();
  const std::vector<std::string> names = sectionList(q.state.host.sections, old);
  const size_t fromTemplates = q.state.host.sections.size();
  for (size_t i = 0; i < names.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    Preferences p = oldPreferences(names[i], old);
    drawForm(q, number, names[i], p);
    if (i >= fromTemplates) {
      const int key = notice(q.state, "This section [" + names[i] +
                                          "]|only exists in the PYXLET.INI file|Do you want to delete this section? (Y/N)");
      if (key == 'Y' || key == 'y') continue;
    }
    SectionForm(q, number, names[i], p).edit();
    for (std::string& l : sectionLines(names[i], p)) q.lines.push_back(std::move(l));
  }
  for (const std::string& l : endBlock()) q.lines.push_back(l);
}

}  // namespace pyxconf
