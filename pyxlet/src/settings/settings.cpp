#include "pyxlet/settings/settings.hpp"

#include <langinfo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/text.hpp"
#include "pyxlet/programs/shell_word.hpp"
#include "settings_blanks.hpp"

namespace pyxlet {
namespace {

using settings_blanks::isBlank;
using settings_blanks::trimmed;
using platform::upperAscii;

// The leading number of a text as BASIC's VAL reads it: blanks anywhere are
// skipped, then a sign, digits, a fraction and an exponent (E or D). No
// number at all reads as 0; a huge one as infinity.
double leadingNumber(std::string_view text) {
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  auto digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  skip();
  double sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  double value = 0;
  bool any = false;
  for (skip(); digit(); skip()) {
    value = value * 10 + (text[i++] - '0');
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    for (skip(); digit(); skip()) {
      value += (text[i++] - '0') * scale;
      scale /= 10;
      any = true;
    }
  }
  if (!any) return 0;
  if (i < text.size() && (upperAscii(text[i]) == 'E' || upperAscii(text[i]) == 'D')) {
    ++i;
    skip();
    int expSign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') expSign = -1;
      ++i;
    }
    int exponent = 0;
    for (skip(); digit(); skip()) {
      if (exponent < 10000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    value *= std::pow(10.0, expSign * exponent);
  }
  return sign * value;
}

// Rounded to the nearest whole number (halves away from zero), held within
// the range; out-of-range values land on its ends.
template <typename T>
T rounded(double value) {
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
  double r = std::round(value);
  if (!(r >= lo)) return std::numeric_limits<T>::min();
  if (r > hi) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

bool yesAnywhere(const LineForms& line) { return line.packed.find("YES") != std::string::npos; }

// The first "!F" (either case) becomes the message file name.
std::string withMessageFile(std::string_view command, std::string_view commandText) {
  for (size_t i = 0; i + 1 < command.size(); ++i) {
    if (command[i] == '!' && upperAscii(command[i + 1]) == 'F') {
      std::string out(command.substr(0, i));
      if (!commandText.empty()) out += shellWord(commandText);
      out += command.substr(i + 2);
      return out;
    }
  }
  return std::string(command);
}

// MESSAGEFILENAME=: cut at the first space; QV.MSG and QUORV.MSG (in any
// directory) leave the setting empty.
std::string messageFileName(std::string_view value) {
  value = value.substr(0, value.find(' '));
  size_t sep = value.find_last_of("/\\");
  std::string name = upperAscii(sep == std::string_view::npos ? value : value.substr(sep + 1));
  if (name == "QV.MSG" || name == "QUORV.MSG") return {};
  return std::string(value);
}

// One general line being applied: the value is the rest of the key's form
// after the key.
struct GeneralLine {
  GeneralSettings& settings;
  const ReadContext& context;
  std::optional<size_t>& lastRunAfter;
  size_t& runAfterCount;
  const LineForms& line;
  std::string_view value;
};

struct GeneralKey {
  KeyInfo info;
  void (*apply)(GeneralLine&);
};

constexpr KeyForm W = KeyForm::Written;
constexpr KeyForm P = KeyForm::Packed;

constexpr GeneralKey kGeneralKeys[] = {
    {{"EDITORCHARSET=", P},
     [](GeneralLine& l) {
       if (l.value == "UTF-8" || l.value == "UTF8") l.settings.editorCharset = EditorCharset::Utf8;
       if (l.value == "CP437") l.settings.editorCharset = EditorCharset::Cp437;
       // Any other value keeps the locale's choice.
     }},
    {{"YOURNAME=", W}, [](GeneralLine& l) { l.settings.yourName = l.value; }},
    {{"YOURTOWN=", W}, [](GeneralLine& l) { l.settings.yourTown = l.value; }},
    {{"YOURFIDO=", W}, [](GeneralLine& l) { l.settings.yourFido = l.value; }},
    {{"YOURINTERNET=", W}, [](GeneralLine& l) { l.settings.yourInternet = l.value; }},
    {{"YOURHOMEPAGE=", W}, [](GeneralLine& l) { l.settings.yourHomePage = l.value; }},
    // MSGEDITOR= holds "EDITOR=" and so lands here: the same setting.
    {{"EDITOR=", W}, [](GeneralLine& l) { l.settings.editor = l.value; }},
    {{"MSGEDITOR=", W}, [](GeneralLine& l) { l.settings.editor = l.value; }},
    {{"MESSAGEFILENAME=", W},
     [](GeneralLine& l) { l.settings.messageFileName = messageFileName(l.value); }},
    {{"SIGVAR=", W}, [](GeneralLine& l) { l.settings.sigvar = l.value; }},
    {{"NORMALORDER=", P},
     [](GeneralLine& l) { l.settings.normalOrder = l.value.find("YES") != std::string_view::npos; }},
    {{"COLOR=", P}, [](GeneralLine& l) { l.settings.colour = yesAnywhere(l.line); }},
    {{"COLOUR=", P}, [](GeneralLine& l) { l.settings.colour = yesAnywhere(l.line); }},
    {{"BLINDSUPPORT=", P}, [](GeneralLine& l) { l.settings.blindSupport = yesAnywhere(l.line); }},
    {{"RIGHTMARGIN=", P},
     [](GeneralLine& l) { l.settings.rightMargin = rounded<int16_t>(leadingNumber(l.value)); }},
    {{"TAGLAST=", P}, [](GeneralLine& l) { l.settings.tagLast = yesAnywhere(l.line); }},
    {{"RUNBEFOREPYXLET=", W},
     [](GeneralLine& l) {
       for (ProgramSlot& slot : l.settings.runBefore) {
         if (!slot.command.empty()) continue;
         slot.written = l.value;
         slot.command = withMessageFile(l.value, l.context.commandText);
         return;
       }
     }},
    {{"RUNAFTERPYXLET=", W},
     [](GeneralLine& l) {
       if (l.runAfterCount >= kProgramSlots) {
         l.lastRunAfter.reset();  // an ignored line takes its SKIPIFCANCELLED= along
         return;
       }
       ProgramSlot& slot = l.settings.runAfter[l.runAfterCount];
       slot.written = l.value;
       slot.command = withMessageFile(l.value, l.context.commandText);
       l.lastRunAfter = l.runAfterCount++;
     }},
    {{"SKIPIFCANCELLED=", P},
     [](GeneralLine& l) {
       if (l.lastRunAfter) l.settings.runAfter[*l.lastRunAfter].skipIfCancelled = yesAnywhere(l.line);
     }},
    {{"REALTIME24=", P}, [](GeneralLine& l) { l.settings.realTime24 = yesAnywhere(l.line); }},
    {{"EDITORPARAM=", W}, [](GeneralLine& l) { l.settings.editorParam = l.value; }},
    {{"EDITORFOROTHERFILES=", W}, [](GeneralLine& l) { l.settings.editorForOtherFiles = l.value; }},
    {{"EDITORFOROTHERFILESPARAM=", W},
     [](GeneralLine& l) { l.settings.editorForOtherFilesParam = l.value; }},
    {{"STUFFKEYBOARD=", P}, [](GeneralLine& l) { l.settings.stuffKeyboard = yesAnywhere(l.line); }},
    {{"PGPPROGRAM=", W}, [](GeneralLine& l) { l.settings.pgpProgram = l.value; }},
    {{"PRINTER=", W}, [](GeneralLine& l) { l.settings.printer = l.value; }},
    {{"LOGFILE=", W}, [](GeneralLine& l) { l.settings.logFile = l.value; }},
    {{"MAXLOGSIZEKB=", W},
     [](GeneralLine& l) { l.settings.maxLogSizeKb = rounded<int32_t>(leadingNumber(l.value)); }},
    {{"MINLOGSIZEKB=", W},
     [](GeneralLine& l) { l.settings.minLogSizeKb = rounded<int32_t>(leadingNumber(l.value)); }},
    {{"LOADORIGINALMESSAGE=", W},
     [](GeneralLine& l) { l.settings.loadOriginalMessage = yesAnywhere(l.line); }},
    // From column 9 of the line, wherever the key stands in it.
    {{"HIGHBIT=", W},
     [](GeneralLine& l) {
       std::string_view w = l.line.written;
       l.settings.highBit = trimmed(w.substr(std::min<size_t>(8, w.size())));
     }},
    {{"SORTADDRESSBOOK=", W}, [](GeneralLine& l) { l.settings.sortAddressBook = yesAnywhere(l.line); }},
    {{"SORTONSURNAME=", W}, [](GeneralLine& l) { l.settings.sortOnSurname = yesAnywhere(l.line); }},
    {{"SOUND=", P}, [](GeneralLine& l) { l.settings.sound = yesAnywhere(l.line); }},
    {{"SHOWQUOTERATIO=", P}, [](GeneralLine& l) { l.settings.showQuoteRatio = yesAnywhere(l.line); }},
    // After every documented key, so that none of their lines is taken here.
    {{"REFORMATSTYLE=", P},
     [](GeneralLine& l) { l.settings.carefulReformat = l.value == kCarefulReformatStyle; }},
};

struct SectionKey {
  std::string_view key;
  void (*apply)(Section&, const LineForms&, std::string_view value);
};

constexpr SectionKey kSectionKeys[] = {
    {"REFORMAT=", [](Section& s, const LineForms& l, std::string_view) { s.reformat = yesAnywhere(l); }},
    {"ASKBEFORE=", [](Section& s, const LineForms& l, std::string_view) { s.askBefore = yesAnywhere(l); }},
    {"ADDTAGLINE=", [](Section& s, const LineForms& l, std::string_view) { s.addTagLine = yesAnywhere(l); }},
    {"AUTOTAG=", [](Section& s, const LineForms& l, std::string_view) { s.autoTag = yesAnywhere(l); }},
    {"TAGFILE=", [](Section& s, const LineForms&, std::string_view v) { s.tagFile = v; }},
    {"LONGDATES=", [](Section& s, const LineForms& l, std::string_view) { s.longDates = yesAnywhere(l); }},
    {"DATESFILE=", [](Section& s, const LineForms&, std::string_view v) { s.datesFile = v; }},
    {"SIGNATURE=", [](Section& s, const LineForms& l, std::string_view) { s.signature = yesAnywhere(l); }},
    {"SIGFILE=", [](Section& s, const LineForms&, std::string_view v) { s.sigFile = v; }},
    {"CALLSIGVAR=", [](Section& s, const LineForms& l, std::string_view) { s.callSigvar = yesAnywhere(l); }},
    {"SIGVARMENU=", [](Section& s, const LineForms& l, std::string_view) { s.sigvarMenu = yesAnywhere(l); }},
    {"HIGHASCII=", [](Section& s, const LineForms& l, std::string_view) { s.highAscii = yesAnywhere(l); }},
    {"LOG=", [](Section& s, const LineForms& l, std::string_view) { s.log = yesAnywhere(l); }},
};

template <size_t N>
std::array<KeyInfo, N> generalInfos(const GeneralKey (&keys)[N]) {
  std::array<KeyInfo, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = keys[i].info;
  return out;
}

template <size_t N>
std::array<KeyInfo, N> sectionInfos(const SectionKey (&keys)[N]) {
  std::array<KeyInfo, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = {keys[i].key, KeyForm::Packed};
  return out;
}

// Where the key stands in the form it is looked for in, or npos.
size_t findKey(const LineForms& line, const KeyInfo& key) {
  return (key.form == KeyForm::Written ? line.upper : line.packed).find(key.key);
}

}  // namespace

EditorCharset localeEditorCharset() {
  const char* codeset = nl_langinfo(CODESET);
  std::string name = upperAscii(codeset ? codeset : "");
  return name == "UTF-8" || name == "UTF8" ? EditorCharset::Utf8 : EditorCharset::Cp437;
}

std::string_view editorCharsetName(EditorCharset charset) {
  return charset == EditorCharset::Utf8 ? "UTF-8" : "CP437";
}

std::optional<std::string> defaultTagFile(std::string_view programDirectory) {
  std::string inProgramDir = std::string(programDirectory) + "PYXLET.TAG";
  if (platform::isFile(inProgramDir)) return inProgramDir;
  // By its full name: a bare name would be taken from the program directory.
  if (platform::isFile("PYXLET.TAG")) return platform::currentDirectory() + "PYXLET.TAG";
  return std::nullopt;
}

Section simpleSection(const std::optional<std::string>& defaultTag) {
  Section s;
  s.name = "Simple";
  s.askBefore = true;
  s.addTagLine = defaultTag.has_value();
  s.tagFile = defaultTag.value_or("");
  s.highAscii = true;
  s.log = true;
  return s;
}

Settings defaultSettings(const ReadContext& context) {
  Settings s;
  s.general.editorCharset = context.defaultCharset;
  s.sections.push_back(simpleSection(context.defaultTagFile));
  return s;
}

std::optional<LineForms> lineForms(std::string_view line) {
  line = trimmed(line.substr(0, line.find('%')));
  if (line.empty()) return std::nullopt;

  LineForms f;
  std::string& w = f.written;
  w.reserve(line.size());
  size_t eq = line.find('=');
  size_t rest = 0;
  if (eq != std::string_view::npos) {
    for (size_t i = 0; i < eq; ++i)
      if (!isBlank(line[i])) w += line[i];
    w += '=';
    rest = eq + 1;
    while (rest < line.size() && isBlank(line[rest])) ++rest;
  }
  for (size_t i = rest; i < line.size(); ++i) w += line[i] == '\t' ? ' ' : line[i];

  f.upper = upperAscii(w);
  f.packed.reserve(f.upper.size());
  for (char c : f.upper)
    if (c != ' ') f.packed += c;
  return f;
}

std::span<const KeyInfo> generalKeys() {
  static const auto infos = generalInfos(kGeneralKeys);
  return infos;
}

std::span<const KeyInfo> sectionKeys() {
  static const auto infos = sectionInfos(kSectionKeys);
  return infos;
}

SettingsReader::SettingsReader(const ReadContext& context)
    : context_(context), settings_(defaultSettings(context)) {}

bool SettingsReader::feed(std::string_view raw) {
  if (ended_) return false;
  auto line = lineForms(raw);
  if (!line) return true;
  const std::string& p = line->packed;
  if (p.front() == '[') {
    size_t close = p.find(']');
    if (close != std::string::npos) {
      header(std::string_view(p).substr(1, close - 1));
      return !ended_;
    }
  }
  if (inSections_)
    sectionLine(*line);
  else
    generalLine(*line);
  return true;
}

void SettingsReader::header(std::string_view name) {
  if (name == "END") {
    ended_ = true;
    return;
  }
  // [MAIN] opens the general block, which is open from the start anyway; a
  // [MAIN] among the sections is no section of its own.
  if (name == "MAIN") return;
  Section s;
  s.name = name;
  settings_.sections.push_back(std::move(s));
  inSections_ = true;
}

void SettingsReader::generalLine(const LineForms& line) {
  for (const GeneralKey& key : kGeneralKeys) {
    size_t at = findKey(line, key.info);
    if (at == std::string::npos) continue;
    const std::string& form = key.info.form == KeyForm::Written ? line.written : line.packed;
    std::string_view value = std::string_view(form).substr(at + key.info.key.size());
    GeneralLine l{settings_.general, context_, lastRunAfter_, runAfterCount_, line, value};
    key.apply(l);
    return;
  }
}

void SettingsReader::sectionLine(const LineForms& line) {
  for (const SectionKey& key : kSectionKeys) {
    size_t at = line.packed.find(key.key);
    if (at == std::string::npos) continue;
    key.apply(settings_.sections.back(), line,
              std::string_view(line.packed).substr(at + key.key.size()));
    return;
  }
}

Settings SettingsReader::finish() && {
  GeneralSettings& g = settings_.general;
  if (trimmed(g.editorForOtherFiles).empty()) g.editorForOtherFiles = g.editor;
  if (trimmed(g.printer).empty()) g.printer = "LPT1:";
  return std::move(settings_);
}

Settings parseSettings(std::string_view text, const ReadContext& context) {
  SettingsReader reader(context);
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    if (!reader.feed(text.substr(0, end))) break;
    if (end == std::string_view::npos) break;
    size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
  }
  return std::move(reader).finish();
}

std::string sectionLabel(std::string_view textAfterTag) {
  return upperAscii(trimmed(textAfterTag.substr(0, textAfterTag.find_first_of(" ~@"))));
}

size_t chooseSection(std::span<const Section> sections, std::optional<std::string_view> label) {
  auto find = [&](std::string_view name) -> size_t {
    for (size_t i = 1; i < sections.size(); ++i)
      if (sections[i].name == name) return i;
    return 0;
  };
  if (label && !label->empty())
    if (size_t i = find(*label)) return i;
  return find("DEFAULT");
}

}  // namespace pyxlet
