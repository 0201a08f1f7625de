#pragma once
// The PGP chain of the reply run: the quote prefix off the armour, the PGP
// front-end (Sigvar) on the message, the prefix back on; and the command
// that starts the front-end, also after the editor.
#include <string>

#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

inline constexpr std::string_view kPgpExplanation =
    "Pyxlet can remove the Quorvel quote initials and chain to"
    "|the Sigvar program. This should enable Sigvar to correctly"
    "|interpret any PGP embedding. However, if PGP reports for"
    "|example 'Bad Signature' then cancel this reply and go back"
    "|to Quorvel. If you have fully installed Sigvar then in"
    "|Quorvel push Shift-F1. If you want to reply anyway and"
    "|ignore PGP then select 'YES' or 'NO', please.";
inline constexpr std::string_view kSigvarNoPath = "SIGVAR: no path defined in PYXLET.INI";

// The front-end's command for the message file (quoted for the shell),
// with " FORCEMENU" when asked.
std::string sigvarCommand(const RunState& state, bool forceMenu);

// After the prompt asked for PGP handling: the explanation (once per run)
// and, when SIGVAR= is empty, its notice. True when the chain can run;
// false sends the user back to the prompt.
bool pgpChainWanted(RunState& state);

// Rewrites of the message file, each crash-safe and only when a line changes.
void unquotePgp(RunState& state);
void requotePgp(RunState& state);  // the front-end's "Initials" step

// The chain itself: no reformatting and the front-end after the editor for
// this run, unquote, the front-end, requote. The pipeline then scans again.
void pgpChain(RunState& state);

}  // namespace pyxlet
