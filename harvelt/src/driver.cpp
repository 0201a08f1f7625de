#include "harvelt/driver.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>

#include "harvelt/area_lists.hpp"
#include "harvelt/banner.hpp"
#include "harvelt/config.hpp"
#include "harvelt/database.hpp"
#include "harvelt/exclude_file.hpp"
#include "harvelt/exit_codes.hpp"
#include "harvelt/fault_report.hpp"
#include "harvelt/output_file.hpp"
#include "harvelt/run_state.hpp"
#include "harvelt/scan_areas.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/temp_sweep.hpp"

namespace harvelt {

namespace {

void line(Console& console, std::string_view text) {
  console.write(text);
  console.endLine();
}

// A stopped scan says so: its totals are those of the areas before the stop.
void showTotals(RunState& state, int64_t elapsedMs, bool stopped) {
  Console& console = state.console;
  console.clearToEndOfLine();
  console.endLine();
  line(console, stopped ? "\xFE Scan stopped!" : "\xFE Done!");
  console.endLine();
  line(console, "\xFE Total areas scanned : " + std::to_string(state.areasScanned));
  line(console, "\xFE Total messages scanned : " + std::to_string(state.messagesScanned));
  line(console, "\xFE Total taglines found : " + std::to_string(state.tagsFound));
  line(console, "\xFE Scanning time : " + scanningTime(elapsedMs));
}

// Closing is the last chance to learn that harvested lines did not reach the disk.
void closeOutput(RunState& state) {
  if (!state.output) return;
  platform::File file = std::move(*state.output);
  state.output.reset();
  if (!file.close()) throw platform::RuntimeError{platform::dosSystemErrorFromErrno(file.lastError()), "CloseOutputFile"};
}

void scanMode(RunState& state, const std::vector<std::string>& args) {
  Console& console = state.console;
  line(console, "\xFE Available memory : " + std::to_string(availableMemory()) + " bytes");

  // Relative area paths are taken from the host directory, and a relative host
  // directory would be put in front of them twice: anchor it here.
  state.hostDir = hostDirectoryOf(args[0]);
  if (!platform::isAbsolute(state.hostDir)) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) state.hostDir = platform::joinPath(cwd, state.hostDir);
  }
  state.outputName = args[1];
  readConfig(state, platform::joinPath(state.programDir, "HARVELT.CFG"));
  loadDatabase(state);

  state.areasScanned = state.messagesScanned = state.tagsFound = 0;
  state.seen.clear();
  readExcludeFile(state);
  if (!openOutputFile(state)) return;

  if (!platform::isDirectory(state.hostDir)) {
    line(console, "\xFE Quorvel directory does not exist!");
    console.endLine();
    closeOutput(state);
    throw ExitRequest{kExitNoHostDirectory};
  }
  if (state.gechoMode)
    readGEchoAreaFile(state);
  else
    readHostAreaList(state);

  const int64_t start = state.clock.monotonicMs();
  const bool stopped = !state.areas.empty() && scanAreas(state) == ScanEnd::Stopped;
  const int64_t elapsed = state.clock.monotonicMs() - start;
  // The success line only once the harvested lines are safely on disk.
  closeOutput(state);
  showTotals(state, elapsed, stopped);
}

// Every list and the output file go before the message, so that it can be shown.
void outOfMemory(RunState& state) {
  state.seen = {};
  state.words = {};
  state.noScanList = {};
  state.dupes = {};
  state.textBuffer = {};
  state.output.reset();
  state.console.endLine();
  line(state.console, "\xFE Sorry, out of memory");
}

}  // namespace

Mode parseCommandLine(const std::vector<std::string>& args) {
  if (args.size() < 2) return Mode::Usage;
  const std::string& first = args[0];
  // An absolute host directory starts with "/" too: a "/" switch is the two
  // characters alone, while "-" always starts one.
  const bool isSwitch = first.starts_with('-') || (first.starts_with('/') && first.size() == 2);
  if (isSwitch) {
    if (first.size() >= 2 && (first[1] == 'A' || first[1] == 'a')) return Mode::Add;
    return Mode::Usage;
  }
  return Mode::Scan;
}

std::string hostDirectoryOf(std::string_view argument) {
  std::string dir(argument);
  while (!dir.empty() && platform::isSeparator(dir.back())) dir.pop_back();
  if (dir.empty() && !argument.empty()) dir = "/";
  return dir;
}

std::string scanningTime(int64_t elapsedMs) {
  if (elapsedMs < 0) elapsedMs = 0;
  const int64_t seconds = (elapsedMs + 500) / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%3lldmin%3lldsec", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

uint64_t availableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t value = 0;
  while (meminfo >> key >> value) {
    if (key == "MemAvailable:") return value * 1024;
    meminfo.ignore(256, '\n');
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}

int run(Console& console, platform::Clock& clock, const std::vector<std::string>& args,
        const RunOptions& options) {
  RunState state(console, clock);
  console.setColour(7);
  console.clearScreen();
  showBanner(console);

  int code = 0;
  const Mode mode = parseCommandLine(args);
  if (mode == Mode::Usage) {
    showUsage(console);
  } else {
    state.programDir = options.programDir.empty() ? platform::programDirectory() : options.programDir;
    if (!state.programDir.empty() && !platform::isSeparator(state.programDir.back())) state.programDir += '/';
    // What killed runs left of their rewrites beside HARVELT.DAT and the file
    // named on the command line: one listing of each directory.
    platform::sweepRewriteTemps({state.programDir, platform::directoryOf(platform::resolveForCreate(args[1]))});
    try {
      if (mode == Mode::Add) {
        state.outputName = args[1];
        code = addToDatabase(state, args[1]);
      } else {
        scanMode(state, args);
      }
    } catch (const ExitRequest& request) {
      code = request.code;
    } catch (const std::bad_alloc&) {
      outOfMemory(state);
      code = kExitOutOfMemory;
    }
  }
  console.flushKeys();
  return code;
}

int runWithFaultReport(Console& console, platform::Clock& clock, const std::vector<std::string>& args,
                       const RunOptions& options) {
  try {
    return run(console, clock, args, options);
  } catch (const platform::RuntimeError& error) {
    return reportFault(console, error, options.fault);
  } catch (const std::exception& e) {
    return reportFault(console, runtimeErrorFrom(e), options.fault);
  } catch (...) {
    return reportFault(console, platform::RuntimeError{kUnknownFailure, "unknown exception"}, options.fault);
  }
}

}  // namespace harvelt
