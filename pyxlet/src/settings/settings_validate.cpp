/*
 * Checks the settings once they are read, finds the programs they name and repairs what can be
 * repaired. Problems come in two grades: a Cancels message stops the checks at once, while a
 * GoesOn message goes with a corrected value or a feature switched off. In validateSettings the
 * cancelling checks all come first, so its list holds either a single Cancels message or only
 * GoesOn ones.
 */
#include "pyxlet/settings/settings_validate.hpp"

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"
#include "pyxlet/run/command_switch.hpp"
#include "pyxlet/programs/shell_word.hpp"
#include "settings_blanks.hpp"

namespace pyxlet {
namespace {

namespace text = settings_text;
using settings_blanks::trimmed;
using platform::upperAscii;

std::string errorText(std::string_view what) { return std::string(text::kErrorPrefix) + std::string(what); }

std::string program(std::string_view name) { return platform::findProgram(trimmed(name)); }

// A file named by a section: as given, else (a bare name) in the program
// directory, where the setting then points.
bool findSectionFile(std::string& name, const std::string& programDirectory) {
  if (platform::isFile(name)) return true;
  // A name with a slash or backslash is not tried elsewhere. A bare one is rewritten even if the
  // second look fails, so the caller's message shows the path last tried.
  if (name.find_first_of("/\\") == std::string::npos) name = programDirectory + name;
  return platform::isFile(name);
}

}  // namespace

bool errorFlagSet(std::span<const SettingsMessage> messages) {
  for (const SettingsMessage& m : messages)
    if (m.effect == MessageEffect::GoesOn) return true;
  return false;
}

// Looks at the last message only, which relies on nothing being added after one that ends the run.
const SettingsMessage* endingMessage(std::span<const SettingsMessage> messages) {
  if (messages.empty() || messages.back().effect == MessageEffect::GoesOn) return nullptr;
  return &messages.back();
}

std::vector<SettingsMessage> validateSettings(Settings& settings, const ValidationContext& context) {
  std::vector<SettingsMessage> out;
  // Nothing is checked, looked up or corrected for a help request.
  if (hasSwitch(context.commandText, "/HELP")) return out;
  GeneralSettings& g = settings.general;
  ProgramPaths& found = settings.programs;
  auto ends = [&](std::string_view what) {
    out.push_back({errorText(what), MessageEffect::Cancels});
    return out;
  };

  if (g.yourName.empty() || upperAscii(g.yourName) == "YOUR NAME") return ends(text::kNoName);
  if (trimmed(g.editor).empty()) return ends(text::kNoEditor);
  found.editor = program(g.editor);
  if (found.editor.empty()) return ends(text::kEditorMissing);
  found.editorForOtherFiles = program(g.editorForOtherFiles);
  if (found.editorForOtherFiles.empty()) return ends(text::kOtherEditorMissing);

  // 40 and 79 are both accepted; 39 or 80 is reported and replaced by 72.
  if (g.rightMargin < 40 || g.rightMargin > 79) {
    out.push_back({errorText(text::kBadMargin), MessageEffect::GoesOn});
    g.rightMargin = 72;
  }

  found.sigvar = program(g.sigvar);
  found.pgpProgram = program(g.pgpProgram);
  // Starts at 1, so the first section is not checked here.
  for (size_t i = 1; i < settings.sections.size(); ++i) {
    Section& s = settings.sections[i];
    const std::string prefix = errorText("[" + s.name + "]|");
    auto goesOn = [&](std::string_view what, const std::string& file) {
      out.push_back({prefix + std::string(what) + file, MessageEffect::GoesOn});
    };
    if (s.addTagLine && !findSectionFile(s.tagFile, context.programDirectory)) {
      goesOn(text::kTagFileMissing, s.tagFile);
      s.addTagLine = false;
    }
    // An empty name falls back to PYXLET.DAT, which is then searched for like a name from the
    // file. With the feature off the name is cleared, but after a failed search it stays.
    if (s.longDates) {
      if (s.datesFile.empty()) s.datesFile = "PYXLET.DAT";
      if (!findSectionFile(s.datesFile, context.programDirectory)) {
        goesOn(text::kDatesFileMissing, s.datesFile);
        s.longDates = false;
      }
    } else {
      s.datesFile.clear();
    }
    if (s.signature) {
      if (!findSectionFile(s.sigFile, context.programDirectory)) {
        goesOn(text::kSigFileMissing, s.sigFile);
        s.signature = false;
      }
    } else {
      s.sigFile.clear();
    }
    // Both programs are needed. The two tests are independent, so when both are missing each gets
    // its message, repeated for every section that asks for the call.
    if (s.callSigvar) {
      if (found.sigvar.empty()) {
        out.push_back({std::string(text::kSigvarMissing), MessageEffect::GoesOn});
        s.callSigvar = false;
      }
      if (found.pgpProgram.empty()) {
        out.push_back({std::string(text::kPgpMissing), MessageEffect::GoesOn});
        s.callSigvar = false;
      }
    }
  }
  // An empty PRINTER= became "LPT1:" already when the file was read.
  return out;
}

std::string correctionCommand(const Settings& settings, std::string_view iniName) {
  // The editor found by validateSettings is preferred; the setting as typed serves when the checks
  // stopped before finding one, for example at a missing name.
  const std::string& editor =
      settings.programs.editor.empty() ? settings.general.editor : settings.programs.editor;
  return editor + " " + shellWord(platform::resolveExisting(iniName).value_or(std::string(iniName)));
}

}  // namespace pyxlet
