// The QV.CFG rules: the keyword table, the template rules and the values
// collected on the way.
#include "pyxconf/host_config.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "platform/text.hpp"

namespace pyxconf {

namespace {

struct Greeting {
  std::string_view text;  // code page 437 bytes, compared case-sensitively
  std::string_view section;
};

// Searched in this order; the first greeting found names the section.
constexpr std::array<Greeting, 12> kGreetings{{
    {"a nice day", "ENGLISH"},
    {"hvordan har", "DANISH"},
    {"wie geht's", "GERMAN"},
    {"hur st\x86r det", "SWEDISH"},
    {"Merhaba", "TURKISH"},
    {"come va", "ITALIAN"},
    {"comment vas", "FRENCH"},
    {"Ol\xA0", "PORTUGUESE"},
    {"Hei", "FINNISH"},
    {"hoe is", "DUTCH"},
    {"\x84\x85\x85\x97\x8E", "HEBREW"},  // a Hebrew word, letters reversed, code page 862
    {"\xA8" "como", "SPANISH"},
}};

// The tokens pyxlet reads back, in the order they are inserted after the label.
constexpr std::array<std::string_view, 4> kTokens{"~S@SUBJECT", "~L@L", "~F@F", "~TO@TO"};

// What a label that runs to the end of the template gets appended.
constexpr std::string_view kLabelTail = " ~F@F ~L@L ~TO@TO ~S@SUBJECT @CRHello @F,@CR";

// The [MAIN] block is pyxlet's own: no template may name it.
constexpr std::string_view kReservedName =
    "'MAIN' is a reserved word in PYXLET.INI|Please, define a different word here.";

constexpr std::string_view kLabel = "~TAG";
constexpr std::string_view kLabelEnds = " ~@";

struct ToolKey {
  std::string_view keyword;  // K begins with it
  std::string_view tail;     // what follows the program on the command
  std::string_view notice;   // shown when the key did something else before
  std::string_view written;  // the line up to the program's directory
};

constexpr std::array<ToolKey, 4> kToolKeys{{
    {"SHIFTF9", " /SORT", "ShiftF9 is modified to sort the Address Book||Shift9   Sort", "ShiftF9    Sort  "},
    {"SHIFTF10", " /HELP", "ShiftF10 is modified to view PYXLET Help||ShiftF10   Help", "ShiftF10   Help  "},
    {"SHIFTF11", " /STEAL", "ShiftF11 is modified to steal a tag line||ShiftF11   Rob", "ShiftF11   Rob   "},
    {"SHIFTF12", " /LOG", "ShiftF12 is modified to view the Pyxlet Log File||ShiftF12   Log", "ShiftF12   Log   "},
}};
constexpr std::array<std::string_view, 4> kToolArguments{" /SORT", " /HELP", " /STEAL !MSG", " /LOG"};
constexpr std::array<std::string_view, 4> kMissingNames{"ShiftF9 ", "ShiftF10 ", "ShiftF11 ", "ShiftF12 "};

std::string upper(std::string_view s) { return platform::upperAscii(s); }

bool contains(std::string_view hay, std::string_view needle) {
  return hay.find(needle) != std::string_view::npos;
}

bool digitsOnly(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string languageSection(std::string_view text) {
  for (const Greeting& g : kGreetings)
    if (contains(text, g.text)) return std::string(g.section);
  return {};
}

HostConfigPatcher::HostConfigPatcher(PyxletProgram program, HostConfigDialog& dialog)
    : program_(std::move(program)), dialog_(dialog) {}

// Whether the upper-cased line already starts pyxlet (by its DOS name, or as
// a word ending in the program's name) with the given arguments.
bool HostConfigPatcher::startsPyxlet(std::string_view upperLine, std::string_view tail) const {
  if (contains(upperLine, "PYXLET.EXE" + std::string(tail))) return true;
  for (const std::string& name : {upper(program_.name), std::string("PYXLET")}) {
    const std::string wanted = name + std::string(tail);
    for (size_t at = upperLine.find(wanted); at != std::string_view::npos;
         at = upperLine.find(wanted, at + 1)) {
      const bool wordStart = at == 0 || upperLine[at - 1] == ' ' || upperLine[at - 1] == '/' ||
                             upperLine[at - 1] == '\\';
      const size_t after = at + wanted.size();
      const bool wordEnd = !tail.empty() || after == upperLine.size() || upperLine[after] == ' ';
      if (wordStart && wordEnd) return true;
    }
  }
  return false;
}

std::vector<std::string> HostConfigPatcher::patchLine(std::string line) {
  std::replace(line.begin(), line.end(), '\t', ' ');
  if (upper(platform::trim(line)) == "MSGSTART") line = "MsgStart    Hi @F,";
  const std::string_view rest = platform::trimLeft(line);
  const std::string k = upper(rest);
  const std::string upperLine = upper(line);
  auto value = [&](std::string_view keyword) { return std::string(platform::trim(rest.substr(keyword.size()))); };
  auto begins = [&](std::string_view keyword) { return k.starts_with(keyword); };

  if (begins("MSGSTART ")) return patchTemplate(line);
  if (begins("EDITOR ")) {
    std::vector<std::string> out;
    if (!startsPyxlet(upperLine, "")) out.push_back("% " + line);
    out.push_back("Editor " + program_.directory + program_.name + " @File");
    return out;
  }
  if (begins("LINECOMMAND ")) return {"%" + line};
  if (begins("QUOTESTYLE ")) return {"QuoteStyle   1"};
  if (begins("REALTIME24")) {
    values_.realTime24 = true;
  } else if (begins("HIGHBIT")) {
    if (values_.highBit.empty()) values_.highBit = value("HIGHBIT");
  } else if (begins("NAME ")) {
    if (values_.userName.empty()) values_.userName = value("NAME ");
  } else if (begins("ADDRESS ")) {
    // An empty ADDRESS line adds nothing: the addresses stay single-blank separated.
    const std::string address = value("ADDRESS ");
    if (!address.empty()) values_.addresses += (values_.addresses.empty() ? "" : " ") + address;
  } else if (begins("REPLYADDR ")) {
    if (values_.replyAddress.empty()) values_.replyAddress = value("REPLYADDR ");
  } else if (begins("SHIFTF6")) {
    if (startsPyxlet(upperLine, "")) return {"ShiftF6    Blnk  ..\\UTILS\\BLANKER"};
  } else if (begins("SHIFTF7")) {
    if (startsPyxlet(upperLine, "")) return {"ShiftF7    TC    TC"};
  } else {
    for (int i = 0; i < static_cast<int>(kToolKeys.size()); ++i)
      if (begins(kToolKeys[static_cast<size_t>(i)].keyword)) return toolKey(line, upperLine, i);
    if (begins("NOSOUND")) values_.noSound = true;
  }
  return {line};
}

std::vector<std::string> HostConfigPatcher::toolKey(const std::string& line, const std::string& upperLine,
                                                    int index) {
  const ToolKey& key = kToolKeys[static_cast<size_t>(index)];
  values_.shiftKeys[static_cast<size_t>(index)] = true;
  std::vector<std::string> out;
  if (!startsPyxlet(upperLine, key.tail)) {
    dialog_.notice(key.notice);
    out.push_back("% " + line);
  }
  out.push_back(std::string(key.written) + program_.directory + program_.name +
                std::string(kToolArguments[static_cast<size_t>(index)]));
  return out;
}

std::vector<std::string> HostConfigPatcher::patchTemplate(const std::string& line) {
  // The keyword part: leading blanks, "MsgStart" and the blanks after it.
  size_t start = line.find_first_not_of(' ') + 8;
  const size_t textStart = std::min(line.find_first_not_of(' ', start), line.size());
  const std::string keywordPart = line.substr(0, textStart);
  std::string t = line.substr(textStart);

  std::string u = upper(t);
  const bool anyToken = contains(u, kLabel) ||
                        std::any_of(kTokens.begin(), kTokens.end(), [&](std::string_view tok) { return contains(u, tok); });
  if (!anyToken && !u.starts_with("@CR")) t = " @CR" + t;
  const int n = ++values_.templates;

  std::string name;
  size_t labelAt = upper(t).find(kLabel);
  size_t labelEnd = 0;  // where the label ends in t
  if (labelAt != std::string::npos) {
    const size_t nameAt = labelAt + kLabel.size();
    const size_t end = t.find_first_of(kLabelEnds, nameAt);
    if (end == std::string::npos) {
      name = t.substr(nameAt);
      labelEnd = t.size();
      t += kLabelTail;
    } else {
      name = upper(std::string_view(t).substr(nameAt, end - nameAt));
      if (t[end] != ' ') t.insert(end, " ");
      labelEnd = end;
    }
  } else {
    name = std::to_string(n);
    t = std::string(kLabel) + name + " " + t;
    labelAt = 0;
    labelEnd = kLabel.size() + name.size();
  }

  if (upper(name) == "MAIN") {
    dialog_.notice(kReservedName);
    name = "0";
  }
  // Each missing token goes directly after the label, so that the last one
  // inserted stands first.
  for (std::string_view token : kTokens)
    if (!contains(upper(t), token)) t.insert(labelEnd, " " + std::string(token));
  dialog_.templateShown(n, name);

  while (name.empty() || digitsOnly(name)) {
    name = languageSection(t);
    while (name.empty()) {
      std::optional<std::string> answer = dialog_.askTemplateName(n);
      if (!answer) {
        dialog_.escapePressed();
        continue;
      }
      std::string typed(platform::trim(*answer));
      if (typed.empty()) {
        dialog_.nameRefused();
        continue;
      }
      if (upper(typed) == "MAIN") {
        dialog_.notice(kReservedName);
        continue;
      }
      std::replace(typed.begin(), typed.end(), ' ', '_');
      name = std::move(typed);
    }
    // The old label makes room for the new one where it stood.
    const size_t oldEnd = std::min(t.find_first_of(kLabelEnds, labelAt + kLabel.size()), t.size());
    t = t.substr(0, labelAt) + std::string(kLabel) + name + t.substr(oldEnd);
    dialog_.templateRenamed(n, name);
  }

  values_.sections.push_back(name);
  return {keywordPart + t};
}

void HostConfigPatcher::finish() {
  std::unordered_set<std::string> seen;
  std::vector<std::string> kept;
  for (std::string& s : values_.sections)
    if (seen.insert(s).second) kept.push_back(std::move(s));
  values_.sections = std::move(kept);

  std::string missing;
  for (size_t i = 0; i < kMissingNames.size(); ++i)
    if (!values_.shiftKeys[i]) missing += kMissingNames[i];
  if (!missing.empty())
    dialog_.notice("Warning.|You did not define :|" + missing + "|in your QV.CFG file. Please add " +
                   (missing.size() > 9 ? "these keywords" : "this keyword") + " first...");
}

}  // namespace pyxconf
