#pragma once
// The two "Where is" questions: QV.CFG and the pyxlet program.
#include <string>
#include <string_view>

#include "pyxconf/state.hpp"

namespace pyxconf {

struct WhereIs {
  int row = 4;
  std::string_view fileName;  // "QV.CFG" or "pyxlet"
  bool directoryHint = false; // the small "[F1]-Directory" box
  // The path goes unquoted into commands of QV.CFG: one that a blank, a
  // double quote or a control character would break there is refused.
  bool inCommands = false;
};

// Whether a path can stand unquoted in a command line of QV.CFG.
bool fitsUnquoted(std::string_view path);

// The answer put together: trailing blanks off, and when the answer is a
// directory or does not name the file, a separator and the file name added.
std::string completeAnswer(std::string_view answer, std::string_view fileName);

// Asks until an existing file is named and returns it in its real spelling.
// Esc, or an empty answer with nothing chosen in the directory box, ends the
// run (nothing has changed yet).
std::string askWhereIs(ConfState& state, const WhereIs& question, std::string preset);

// The defaults: QV.CFG in the parent of the start directory or in its
// QUORVEL/ folder; pyxlet in the start directory, else beside this program.
std::string defaultQvCfg(const std::string& startDir);
std::string defaultPyxlet(const std::string& startDir, const std::string& programDir);

}  // namespace pyxconf
