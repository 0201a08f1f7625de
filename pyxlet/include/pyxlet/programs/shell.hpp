#pragma once
// The one way PYXLET starts a program: shell2Editor runs the run's
// shellCommand with the terminal handed over, reports a start that failed
// and cancels when the child left PYXLET.CAN. Also the editor commands and
// the temporary file's name.
#include <array>
#include <string>
#include <string_view>

#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// True for a program text that, upper-cased, is "A.EXE" or ends in a
// separator followed by "A.EXE".
bool isAurora(std::string_view program);

// The temporary file beside the message file: its directory + "PYXLET.TMP"
// when the name has one, else "PYXLET~~.TMP".
std::string createTempFileName(std::string_view messageFile);
void createTempFile(RunState& state);

// The editor command for a reply (NORMALORDER=, EDITORPARAM=,
// LOADORIGINALMESSAGE=, the Aurora rule); file names are quoted for the shell.
std::string editorCommand(const Settings& settings, std::string_view messageFile);
// The command for a file that is not a reply.
std::string otherFileCommand(const Settings& settings, std::string_view file);

// What shell2Editor prints for a child that did not run: three lines, empty
// ones printed as empty lines. Result 0 has none.
std::array<std::string_view, 3> shellReport(int result, int detail);

struct ShellResult {
  int result = 0;  // 0 ran, 3 the command interpreter could not be started
  int detail = 0;  // the child's exit code, or with 3 the system's error code
};
ShellResult dosShell(RunState& state, std::string_view command);

// How shell2Editor treats a file that it cannot prepare for the child (put
// into the editor's character set, or made plain for HIGHASCII=NO) or bring
// back afterwards. Strict: a run-time error. AsItCan, for the error trap's
// editor offer, which must not fail again the way the run just failed: the
// file goes to the child as it stands and a box says which and why; one that
// cannot be brought back stays as the child left it.
enum class HandOver { Strict, AsItCan };

void shell2Editor(RunState& state, HandOver handOver = HandOver::Strict);

// The command run with shellCommand saved and restored around it.
void runOwnCommand(RunState& state, const std::string& command);

}  // namespace pyxlet
