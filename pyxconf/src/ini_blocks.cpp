// The fixed blocks of PYXLET.INI, as data.
#include "pyxconf/ini_blocks.hpp"

namespace pyxconf {

namespace {

// Supplies the wording of PYXLET.INI that does not depend on the user's answers, as lists of lines
// without line endings. iniHeader() stops right after the [MAIN] line, so the general settings
// must follow it directly; mainEndAndDefaultSection() then closes that block and adds a [DEFAULT]
// section with fixed values. The order matters when the file is read back, because OldIni::value()
// stops at the first section line other than [MAIN]. Both functions build their strings anew on
// each call and share this row of stars, 72 characters wide with its remark sign.
const std::string kStars = "% " + std::string(70, '*');

}  // namespace

std::vector<std::string> iniHeader() {
  return {
      "% PYXLET.INI - Configuration File.",
      "",
      kStars,
      "%" + std::string(10, ' ') + "BEGINNING OF THE MAIN PART OF THIS CONFIGURATION FILE",
      kStars,
      "",
      "",
      "%",
      "% Here you define the MAIN settings and the settings per Section.",
      "% In the QV.CFG configuration you merely have to have",
      "% one of the Section names e.g. ~TAGENGLISH or ~TAGDOGS.",
      "%",
      "% " + std::string(55, '='),
      "",
      "[MAIN]                                % General options",
  };
}

// The settings carry their remark behind a % on the same line. OldIni's clean-up cuts a line at
// its first %, so a value here must not contain one.
std::vector<std::string> mainEndAndDefaultSection() {
  return {
      "",
      kStars,
      "%" + std::string(10, ' ') + "END OF THE MAIN PART OF THIS CONFIGURATION FILE",
      kStars,
      "",
      "",
      "",
      kStars,
      "%",
      "%    BEGINNING OF THE [SECTIONS], ACCORDING TO THE ~TAG....'s",
      "%",
      "%      IN THE MsgStart LINES OF THE TEMPLATES IN QV.CFG",
      "%",
      kStars,
      "",
      "",
      "% The [DEFAULT] section will ONLY be used if a message is CHANGED",
      "% and for 'MsgStart' lines in QV.CFG without a ~TAGxxx label.",
      "%",
      "% NEVER use this template for normal netmail or echo mail messages.",
      "% In other words, you should not use ~TAGDefault in your QV.CFG file.",
      "%",
      "[DEFAULT]                 % Default for changing messages.",
      "Reformat=NO               % Reformat message YES/NO",
      "AskBefore=YES             % Ask for permission to reformat YES/NO",
      "AddTagLine=NO             % Add a tag line YES/NO",
      "AutoTag=NO                % Automatically add a tag line YES/NO",
      "TagFile=                  % Tag file name in Pyxlet dir.",
      "LongDates=NO              % Expand dates with full names YES/NO",
      "DatesFile=                % Date names file",
      "Signature=NO              % Add a signature YES/NO",
      "SigFile=                  % Path + filename of sig file.",
      "CallSIGVAR=NO             % don't call Sigvar for this group",
      "SigvarMenu=NO             % Show Sigvar Menu.",
      "HighAscii=YES             % Use of Ascii charcters > 127 allowed",
      "Log=NO                    % Add you personal messages to Log File.",
      "",
  };
}

}  // namespace pyxconf
