#pragma once
// The scan loop over the area table, with the keys that skip an area ("S")
// or stop the scan (any other key).
#include <string_view>

#include "harvelt/run_state.hpp"

namespace harvelt {

// Whether the area is skipped: its own NoScan flag, or its name (compared
// exactly) in the no-scan list of HARVELT.CFG.
bool isNoScanArea(const RunState& state, const AreaEntry& area);

// Opens the scrolling window of rows 17 to 24 under a rule on row 16 and
// scans every area in table order until a key other than "S" stops it. The
// window stays in force afterwards, so the totals appear in it; after a stop
// it reaches up to the top of the screen, so that the totals keep the last
// log lines in sight.
enum class ScanEnd { AllAreas, Stopped };
ScanEnd scanAreas(RunState& state);

}  // namespace harvelt
