// The per-section preferences: reading the old sections, the form, saving.
#include "pyxconf/sections.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/ascii.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/pages.hpp"
#include "pyxconf/quit.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

namespace {

struct Row {
  const char* label;
  const char* key;
  const char* defaultValue;
  int controlledBy;  // -1 for a Y/N row; the index of the Y/N row a file row needs
};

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
constexpr int kFileWidth = 50, kFileShown = 42;

std::string upper(std::string_view s) { return platform::upperAscii(s); }

std::string ltrim(const std::string& s) { return s.substr(std::min(s.find_first_not_of(' '), s.size())); }

std::string trimmed(const std::string& s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

bool isFileRow(int r) { return kRows[static_cast<size_t>(r)].controlledBy >= 0; }

std::string shownValue(const std::string& v, bool file) {
  if (!file) return v.empty() ? " " : v.substr(0, 1);
  std::string s = v.substr(0, kFileShown);
  s.resize(kFileShown, ' ');
  return s;
}

// A file row's name made whole: a bare name lies in pyxlet's directory.
std::string fullName(const std::string& name, const std::string& pyxletDir) {
  if (name.find_first_of("/\\:") == std::string::npos) return pyxletDir + name;
  return name;
}

std::string existing(const std::string& name) {
  if (!platform::isFile(name)) return {};
  return platform::resolveExisting(name).value_or(std::string());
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
  textui::printAt(s.ui, 22, 8, "[F10]-Save this section.", kBoxText);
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
    if (trimmed(v).empty()) continue;
    const std::string found = existing(fullName(trimmed(v), q.state.pyxletDir));
    if (found.empty()) {
      notFound(q.state, trimmed(v));
      return r;
    }
    v = found;
  }
  return -1;
}

// Edits the form until it is saved with F10 (Esc goes through the quit
// question, which ends the run or comes back to the form).
void editForm(Questionnaire& q, int number, const std::string& name, Preferences& p) {
  ConfState& s = q.state;
  const textui::Colours field = s.blind ? kPageText : kFieldColours;
  int r = 0;
  drawForm(q, number, name, p);
  for (;;) {
    const int screenRow = kFirstRow + r;
    std::string& v = p[static_cast<size_t>(r)];
    const bool file = isFileRow(r);
    const int control = kRows[static_cast<size_t>(r)].controlledBy;
    const bool enabled = file && p[static_cast<size_t>(control)] == "Y";
    if (file && !enabled) v.clear();
    std::string text = file ? v : v.substr(0, 1);
    textui::printAt(s.ui, screenRow, kValueCol, shownValue(text, file), field);
    const int key = textui::editField(s.ui, s.edit, screenRow, kValueCol, text, file ? kFileWidth : 1, field.fg,
                                      field.bg,
                                      file ? textui::edit_option::kUpperCase
                                           : textui::edit_option::kNoDigits | textui::edit_option::kUpperCase |
                                                 textui::edit_option::kEndAtLast);
    if (key == textui::key::Esc) {
      quitConfig(s);
      drawForm(q, number, name, p);
      continue;
    }
    v = trimmed(text);
    if (key == textui::key::wait(textui::key::F10)) {
      const int bad = checkFiles(q, p);
      if (bad < 0) return;
      r = bad;
      drawForm(q, number, name, p);
      continue;
    }
    if (key == textui::key::wait(textui::key::Up)) {
      textui::printAt(s.ui, screenRow, kValueCol, shownValue(v, file), field);
      r = r == 0 ? kPreferenceRows - 1 : r - 1;
      continue;
    }
    if (!file) {
      if (v != "Y" && v != "N") {
        if (r > 1) textui::beep(s.ui);
        continue;
      }
    } else if (!enabled) {
      v.clear();
    } else {
      if (v.empty()) v = kRows[static_cast<size_t>(r)].defaultValue;
      const std::string found = existing(fullName(v, s.pyxletDir));
      if (found.empty()) {
        notFound(s, fullName(v, s.pyxletDir));
        continue;
      }
      v = found;
      textui::printAt(s.ui, screenRow, kValueCol, v, field);
    }
    textui::printAt(s.ui, screenRow, kValueCol, shownValue(v, file), field);
    r = r == kPreferenceRows - 1 ? 0 : r + 1;
  }
}

}  // namespace

Preferences defaultPreferences() {
  Preferences p;
  for (size_t i = 0; i < kRows.size(); ++i) p[i] = kRows[i].defaultValue;
  return p;
}

size_t oldSectionsStart(const std::vector<std::string>& oldLines) {
  int headers = 0;
  for (size_t i = 0; i < oldLines.size(); ++i)
    if (ltrim(oldLines[i]).starts_with("[") && ++headers == 2) return i;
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
    const std::string u = upper(ltrim(oldLines[i]));
    if (u.find("[END]") != std::string::npos) break;
    const size_t close = u.find(']');
    if (!u.starts_with("[") || close == std::string::npos) continue;
    const std::string name = ltrim(oldLines[i]).substr(1, close - 1);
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
    const std::string u = upper(ltrim(oldLines[i]));
    if (u.starts_with("[END]")) return p;
    if (u.substr(0, header.size()) == header) break;
  }
  if (i >= oldLines.size()) return p;
  for (++i; i < oldLines.size() && !ltrim(oldLines[i]).starts_with("["); ++i) {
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

std::vector<std::string> sectionLines(const std::string& name, const Preferences& p) {
  std::vector<std::string> out = {"", "[" + name + "]"};
  for (size_t r = 0; r < kRows.size(); ++r)
    out.push_back(std::string(kRows[r].key) +
                  (kRows[r].controlledBy >= 0 ? p[r] : (p[r] == "Y" ? std::string("YES") : std::string("NO"))));
  return out;
}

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
    editForm(q, number, names[i], p);
    for (std::string& l : sectionLines(names[i], p)) q.lines.push_back(std::move(l));
  }
  for (const std::string& l : endBlock()) q.lines.push_back(l);
}

}  // namespace pyxconf
