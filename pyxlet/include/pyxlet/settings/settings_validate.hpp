#pragma once
// Checking the settings after they were read: the messages in the order the
// user sees them, each with its effect, and the effects applied to the
// settings (features whose files are missing are switched off for the run).
#include <string>
#include <string_view>
#include <vector>

#include "pyxlet/settings/settings.hpp"
#include "pyxlet/settings/settings_messages.hpp"

namespace pyxlet {

struct ValidationContext {
  std::string programDirectory;  // ends in "/"
  std::string commandText;       // as ParseCmd left it
};

// Nothing is checked when "/HELP" is a word of the command text. The checks stop at
// the first message that ends the run. Programs (EDITOR=,
// EDITORFOROTHERFILES=, SIGVAR=, PGPPROGRAM=) may be paths, found without
// regard to case, or bare names found on PATH; what was found is kept in
// settings.programs in its real spelling. A tag, dates or signature file that
// does not exist and has no separator in its name is looked for in the
// program directory, and the setting then names it there.
std::vector<SettingsMessage> validateSettings(Settings& settings, const ValidationContext& context);

// The command that opens the settings file in the editor so that the user
// can correct it: the editor as found, a space, and the file's name as it is
// on disk, quoted for the shell.
std::string correctionCommand(const Settings& settings, std::string_view iniName);

}  // namespace pyxlet
