#pragma once
// One run of the harvester: the command line, the order of a scan and its
// totals, the add mode, and the three ways a run ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harvelt/console.hpp"
#include "harvelt/fault_report.hpp"
#include "platform/clock.hpp"

namespace harvelt {

struct RunOptions {
  // Where HARVELT.CFG, HARVELT.DAT and the exclusion file live; empty: the
  // directory of the running executable.
  std::string programDir;
  // Where a fault report goes: ERR.LOG's directory (empty: the current
  // directory), and the stream that gets it without a user at the terminal.
  FaultReportTarget fault;
};

enum class Mode { Usage, Add, Scan };

// What the arguments (without the program name) ask for. "-A", "-a", "/A" and
// "/a" (followed by a file) ask for the add mode; "/" with more than one
// character after it is a directory.
Mode parseCommandLine(const std::vector<std::string>& args);

// The host directory as given, without trailing separators ("/" stays "/").
std::string hostDirectoryOf(std::string_view argument);

// "  3min 25sec": the real elapsed time, rounded to whole seconds.
std::string scanningTime(int64_t elapsedMs);

// Bytes of memory the system can still give: MemAvailable of /proc/meminfo,
// else the free physical pages.
uint64_t availableMemory();

// The run; returns its exit code (harvelt/exit_codes.hpp). An unexpected
// run-time error leaves as platform::RuntimeError.
int run(Console& console, platform::Clock& clock, const std::vector<std::string>& args,
        const RunOptions& options = {});

// run() with the fault report behind it: a platform::RuntimeError (or any other
// exception) is reported and the exit code is kExitRuntimeError.
int runWithFaultReport(Console& console, platform::Clock& clock, const std::vector<std::string>& args,
                       const RunOptions& options = {});

}  // namespace harvelt
