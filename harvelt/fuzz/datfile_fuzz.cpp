// HARVELT.DAT from arbitrary bytes: loading ends cleanly, and the add mode
// (with the same bytes as its tag file) only ever appends whole checksums.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/recording_console.hpp"
#include "fuzz_dir.hpp"
#include "harvelt/database.hpp"
#include "harvelt/exclude_file.hpp"
#include "platform/clock.hpp"

using namespace harvelt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string dat = fuzzing::fuzzPath("HARVELT.DAT");
  fuzzing::putFile(dat, input);
  fuzzing::putFile(fuzzing::fuzzPath("EXCLUDE.TXT"), input);

  testing::RecordingConsole console;
  platform::FakeClock clock({}, 0);
  {
    RunState state(console, clock);
    state.programDir = fuzzing::fuzzDir() + "/";
    loadDatabase(state);
    if (!state.databaseLoaded) std::abort();
    if (state.dupes.size() > size / 4) std::abort();
    readExcludeFile(state);
    for (const std::string& w : state.words)
      if (w.empty() || w.size() > 75) std::abort();
  }
  {
    RunState state(console, clock);
    state.programDir = fuzzing::fuzzDir() + "/";
    addToDatabase(state, fuzzing::fuzzPath("EXCLUDE.TXT"));
    const std::string after = fuzzing::getFile(dat);
    if (after.compare(0, input.size(), input) != 0) std::abort();
    if ((after.size() - input.size()) % 4 != 0) std::abort();
    if (input.substr(0, 3) != "HZ#" && after.size() != input.size()) std::abort();
  }
  return 0;
}
