#pragma once
// The safety copy PYXLET.ORG of the exported reply, and what a run that was
// stopped (killed) left beside it. A PYXLET.ORG that a run left behind is
// never overwritten: the run marker tells whether the reply is the one that
// run left (the export is put back from PYXLET.ORG and the reply it left is
// kept as PYXLET.SAV) or a new export of the mail reader (kept; the old
// safety copy goes aside as PYXLET.OLD), and a box says which.
#include <optional>

#include "pyxlet/run/run_marker.hpp"
#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

enum class Leftover {
  None,       // nothing to take over (a marker without a copy is stale)
  Ours,       // the reply is what the stopped run left: put the export back
  NewExport,  // the reply is a new export: the old copy goes aside
  Finished,   // the stopped run had finished this reply: it stays as it is
};

// What the files mean: whether PYXLET.ORG exists, the marker as read, and
// the reply's identity now.
Leftover classifyLeftover(bool haveCopy, const std::optional<MarkerState>& marker,
                          const std::optional<FileIdentity>& reply);

// Deals with what a stopped run left, then makes the safety copy of the
// reply (whole under a temporary name, then given its name) and starts the
// run marker. May end the run (a finished reply, rescue names all taken).
void makeSafetyCopy(RunState& state);

}  // namespace pyxlet
