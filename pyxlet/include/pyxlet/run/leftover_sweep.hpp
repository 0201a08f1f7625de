#pragma once
// The start-up sweep of what killed runs left behind, in every directory a
// run writes to: the current one (the reply, QV.ADR and its backup), the
// program directory (settings cache, PYXLET.INT, the default tag file and
// the sort's run files), the log's directory, the directory of the message
// file that MESSAGEFILENAME= names and the directories of the sections' tag
// files. There it removes the temporaries of rewrites and backups whose
// process is gone, and the tag sort's work files that no running sort holds.
#include <string>

#include "platform/temp_sweep.hpp"
#include "pyxlet/settings/settings.hpp"

namespace pyxlet {

platform::SweepPlan leftoverSweepPlan(const Settings& settings, const std::string& programDirectory);

// Runs the plan; failures are ignored, as a leftover is only untidy.
void sweepLeftovers(const Settings& settings, const std::string& programDirectory);

}  // namespace pyxlet
