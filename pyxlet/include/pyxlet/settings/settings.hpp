#pragma once
// PYXLET.INI as plain records: the general block, the section table (record 0
// "Simple" and one record per [section]) and the reader that fills them from
// the lines of the file. Reading never fails: a line that sets nothing is
// ignored. Validation, the PYXLET.SYS cache and the whole start-up read live
// in settings_validate.hpp, settings_cache.hpp and settings_read.hpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pyxlet {

// The character set the reply is handed to the editor in (EDITORCHARSET=).
enum class EditorCharset { Utf8, Cp437 };

// UTF-8 when the locale's character set is UTF-8, else CP437. The program
// calls setlocale(LC_ALL, "") before asking.
EditorCharset localeEditorCharset();
// "UTF-8" or "CP437", as the setting is written.
std::string_view editorCharsetName(EditorCharset charset);

inline constexpr size_t kProgramSlots = 10;  // RUNBEFOREPYXLET= and RUNAFTERPYXLET=

struct ProgramSlot {
  std::string written;   // the value as the file holds it
  std::string command;   // with its first "!F" replaced by the message file name
  bool skipIfCancelled = false;  // RUNAFTERPYXLET= only
  bool operator==(const ProgramSlot&) const = default;
};

// Program paths as found on disk (real spelling, PATH searched for bare
// names); filled by validation for the settings that name programs.
struct ProgramPaths {
  std::string editor;
  std::string editorForOtherFiles;
  std::string sigvar;
  std::string pgpProgram;
  bool operator==(const ProgramPaths&) const = default;
};

// The REFORMATSTYLE= value that chooses the careful re-wrap style; any other
// value, or none, keeps the documented one.
inline constexpr std::string_view kCarefulReformatStyle = "CAREFUL";

struct GeneralSettings {
  std::string yourName;
  std::string yourTown;
  std::string yourFido;
  std::string yourInternet;
  std::string yourHomePage;
  std::string editor;  // also MSGEDITOR=
  std::string messageFileName;  // empty unless it names a file other than QV.MSG/QUORV.MSG
  std::string sigvar;
  bool normalOrder = true;
  bool colour = true;  // COLOR= or COLOUR=
  bool blindSupport = false;
  int rightMargin = 72;
  bool tagLast = true;
  std::array<ProgramSlot, kProgramSlots> runBefore;
  std::array<ProgramSlot, kProgramSlots> runAfter;
  bool realTime24 = true;
  std::string editorParam;
  std::string editorForOtherFiles;  // EDITOR= when the file leaves it empty
  std::string editorForOtherFilesParam;
  bool stuffKeyboard = false;
  std::string pgpProgram;
  std::string printer = "LPT1:";
  std::string logFile;
  int32_t maxLogSizeKb = 0;
  int32_t minLogSizeKb = 0;
  bool loadOriginalMessage = false;
  std::string highBit;
  bool sortAddressBook = false;
  bool sortOnSurname = false;
  bool sound = true;
  bool showQuoteRatio = false;
  bool carefulReformat = false;  // REFORMATSTYLE=CAREFUL: the careful re-wrap style
  EditorCharset editorCharset = EditorCharset::Utf8;  // the locale's unless the file says
  bool operator==(const GeneralSettings&) const = default;
};

struct Section {
  std::string name;  // upper case, no spaces; "Simple" for record 0
  bool reformat = false;
  bool askBefore = false;
  bool addTagLine = false;
  bool autoTag = false;
  std::string tagFile;
  bool longDates = false;
  std::string datesFile;  // empty means PYXLET.DAT
  bool signature = false;
  std::string sigFile;
  bool callSigvar = false;
  bool sigvarMenu = false;
  bool highAscii = false;
  bool log = false;
  bool operator==(const Section&) const = default;
};

struct Settings {
  GeneralSettings general;
  std::vector<Section> sections;  // [0] is record 0, then the file's sections in order
  ProgramPaths programs;
  bool operator==(const Settings&) const = default;
};

// What reading needs from the run.
struct ReadContext {
  // The command text as ParseCmd left it ("QV.MSG", "QUORV.MSG" or a file
  // name): what the first "!F" of a RUN...= command becomes (quoted for the
  // shell when it needs it).
  std::string commandText;
  // The default tag file (defaultTagFile()); record 0 adds tag lines only with one.
  std::optional<std::string> defaultTagFile;
  EditorCharset defaultCharset = EditorCharset::Utf8;
};

// Program directory + "PYXLET.TAG" when that file exists, else the current
// directory's PYXLET.TAG by its full name when that exists, else nothing.
std::optional<std::string> defaultTagFile(std::string_view programDirectory);

// Record 0 with its built-in preferences.
Section simpleSection(const std::optional<std::string>& defaultTagFile);

// Defaults of the general block and the section table before any line.
Settings defaultSettings(const ReadContext& context);

// The three forms of a line after the reading rules for blanks and remarks:
// as written (tabs as spaces, trimmed, remark cut, no spaces before the first
// "=" nor directly after it), upper-cased with spaces kept, and packed
// (upper-cased, no spaces). Nothing for a line that is empty or only a remark.
struct LineForms {
  std::string written;
  std::string upper;
  std::string packed;
};
std::optional<LineForms> lineForms(std::string_view line);

// Where a key is looked for, and so which form its value comes from.
enum class KeyForm { Written, Packed };
struct KeyInfo {
  std::string_view key;  // upper case, ending in "="
  KeyForm form;
};

// The keys in the order they are tried on each line; the first one that
// occurs in the line is the one the line sets. EDITORCHARSET= is tried first
// of the general keys, so whatever its value holds no other key can take its
// line; no other key's name contains it, so it takes another key's line only
// when that line's value holds the text "EDITORCHARSET=".
std::span<const KeyInfo> generalKeys();
std::span<const KeyInfo> sectionKeys();

// The second pass of the reader: feed the lines in file order. Lines before
// the first section header are general settings; once a section other than
// [MAIN] has begun every line belongs to the current section. A section
// header "[END]" (any case once packed) ends the file.
class SettingsReader {
 public:
  explicit SettingsReader(const ReadContext& context);
  // False once the end line was read; later lines are not looked at.
  bool feed(std::string_view line);
  bool ended() const { return ended_; }
  // The settings with the defaults that depend on other keys applied
  // (EDITORFOROTHERFILES= from EDITOR=, an empty PRINTER=).
  Settings finish() &&;

 private:
  void header(std::string_view name);
  void generalLine(const LineForms& line);
  void sectionLine(const LineForms& line);

  ReadContext context_;
  Settings settings_;
  bool inSections_ = false;
  bool ended_ = false;
  size_t runAfterCount_ = 0;
  std::optional<size_t> lastRunAfter_;  // the slot a SKIPIFCANCELLED= line applies to
};

// Reads settings text (CR LF, LF or CR lines) in one go.
Settings parseSettings(std::string_view text, const ReadContext& context);

// The section label a message gives: the text after "~TAG" up to the first
// space, "~" or "@", trimmed and upper-cased.
std::string sectionLabel(std::string_view textAfterTag);

// The record a message uses: the first section (1..N, file order) named by
// the label; else the first one named "DEFAULT"; else record 0. Nothing
// (no "~TAG" in the message) and an empty label go straight to the fallback.
size_t chooseSection(std::span<const Section> sections, std::optional<std::string_view> label);

}  // namespace pyxlet
