#pragma once
// What reading PYXLET.INI has to tell the user: the fixed texts (message box
// lines separated by "|") and, with each message, what happens after it.
#include <span>
#include <string>
#include <string_view>

namespace pyxlet {

enum class MessageEffect {
  GoesOn,       // the run goes on; the error flag is set (the user is sent to correct the file)
  Cancels,      // help topic 3 is shown, then the run ends through the cancel path
  EndsProgram,  // help topic 3 is shown, then the program ends normally (exit code 0)
};

struct SettingsMessage {
  std::string text;
  MessageEffect effect;
  bool operator==(const SettingsMessage&) const = default;
};

// True when some message set the error flag.
bool errorFlagSet(std::span<const SettingsMessage> messages);
// The message that ends the run, if any (always the last one).
const SettingsMessage* endingMessage(std::span<const SettingsMessage> messages);

namespace settings_text {

inline constexpr std::string_view kMissingIni =
    "Can't find PYXLET.INI file...||See the 'Help' topic Installation for|more information, please.";
inline constexpr std::string_view kRebuilding =
    "PYXLET.INI is new or modified.|Creating new Pyxlet System file...";
inline constexpr std::string_view kNoMain = "No [MAIN] section in PYXLET.INI file...";
inline constexpr std::string_view kNoEnd = "No [END] section in PYXLET.INI file...";

inline constexpr std::string_view kErrorPrefix = "ERROR IN PYXLET.INI: ";
inline constexpr std::string_view kNoName =
    "Please, put your Fido name at|YourName= in the PYXLET.INI file.|"
    "You can use @YOU as a macro in messages,|signatures and tag lines, see the Help.";
inline constexpr std::string_view kNoEditor =
    "Undefined editor program.|Please, specify full path and program name|in the PYXLET.INI file.";
inline constexpr std::string_view kEditorMissing =
    "can't find editor program.|Please, specify full path and program name|in the PYXLET.INI file.";
inline constexpr std::string_view kOtherEditorMissing =
    "can't find editor program for other files.|Please, specify full path and program name.";
inline constexpr std::string_view kBadMargin = "incorrect right margin.|Range should be 40 - 79.";
// Per section, after kErrorPrefix + "[" + name + "]|"; the file name follows.
inline constexpr std::string_view kTagFileMissing = "TagFile not found...||";
inline constexpr std::string_view kDatesFileMissing = "Dates file not found...||";
inline constexpr std::string_view kSigFileMissing = "Signature file not found...||";
// Per section with CALLSIGVAR=YES, without a prefix.
inline constexpr std::string_view kSigvarMissing = "SIGVAR.EXE program not found...";
inline constexpr std::string_view kPgpMissing = "PGP.EXE program not found...";

// Shown when the error flag is set, before PYXLET.INI is opened in the editor.
inline constexpr std::string_view kCorrectFirst =
    "Now first correct the error(s), please.|After the correction has been made,|"
    "you will be back in Quorvel.||Then try again, please.";

}  // namespace settings_text
}  // namespace pyxlet
