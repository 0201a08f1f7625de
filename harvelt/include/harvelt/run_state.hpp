#pragma once
// The state of one harvester run, passed by reference through every stage.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "harvelt/console.hpp"
#include "platform/atomic_file.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/runtime_error.hpp"

namespace harvelt {

struct AreaEntry {
  enum class Type : uint8_t { Msg = 0, Jam = 1 };
  Type type = Type::Msg;
  std::string name;  // at most 60 characters
  std::string path;  // at most 50; MSG: ends in a separator; JAM: base name without extension
  bool noScan = false;
};

struct RunState {
  RunState(Console& runConsole, platform::Clock& runClock) : console(runConsole), clock(runClock) {}

  Console& console;
  platform::Clock& clock;

  std::string programDir;  // ends in "/"
  std::string hostDir;     // first argument without trailing separators
  std::string outputName;  // as typed

  bool gechoMode = false;
  bool autoAppend = false;
  std::string excludeFileName = "EXCLUDE.TXT";
  std::vector<std::string> noScanList;

  static constexpr size_t kMaxAreas = 500;
  std::vector<AreaEntry> areas;

  std::unordered_set<std::string> seen;      // tag keys
  std::vector<std::string> words;            // "@" exclusion words, case kept
  std::unordered_set<uint32_t> dupes;        // checksums from HARVELT.DAT
  bool databaseLoaded = false;
  // The system calls that create a missing HARVELT.DAT (tests make one fail).
  platform::FileOps databaseOps = platform::FileOps::creating();

  uint32_t areasScanned = 0;
  uint32_t messagesScanned = 0;
  uint32_t tagsFound = 0;

  std::optional<platform::File> output;      // the output tag line file, when open
  // One message text at a time: taken once by the scan (kTextBufferSize
  // bytes) and reused for every message; the readers size it when empty.
  static constexpr size_t kTextBufferSize = 30000;
  std::vector<char> textBuffer;
  int spinnerPos = 1;                        // 1..4
};

// Ends the run early with an exit code (0, 251, 255); caught by run().
struct ExitRequest {
  int code;
};

}  // namespace harvelt
