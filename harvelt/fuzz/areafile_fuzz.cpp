// The area lists from arbitrary bytes: the input is read as AREAFILE.GE and
// as QV.BBS. Either read ends cleanly (or with the documented exit codes) and
// keeps the table within 500 entries whose fields are bounded by their
// field (AREAFILE.GE) or by the longest line read (QV.BBS).
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "../tests/recording_console.hpp"
#include "fuzz_dir.hpp"
#include "harvelt/area_lists.hpp"
#include "platform/clock.hpp"

using namespace harvelt;

namespace {

void checkAreas(const RunState& state, size_t pathLimit) {
  if (state.areas.size() > RunState::kMaxAreas) std::abort();
  for (const AreaEntry& a : state.areas)
    if (a.name.size() > 60 || a.path.size() > pathLimit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // DEBUG.TXT goes to the current directory: the fuzz directory while the
  // area file is read, and back afterwards, so that libFuzzer still finds a
  // corpus named by a relative path.
  static const int startDir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (startDir < 0 || ::chdir(fuzzing::fuzzDir().c_str()) != 0) std::abort();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::putFile(fuzzing::fuzzPath("AREAFILE.GE"), input);
  fuzzing::putFile(fuzzing::fuzzPath("QV.BBS"), input);

  testing::RecordingConsole console;
  platform::FakeClock clock({2000, 2, 29, 2}, 0);
  {
    RunState state(console, clock);
    state.hostDir = fuzzing::fuzzDir();
    try {
      readGEchoAreaFile(state);
    } catch (const ExitRequest& e) {
      if (e.code != 255 && e.code != 251) std::abort();
    }
    checkAreas(state, 115 + 1);
  }
  if (::fchdir(startDir) != 0) std::abort();
  {
    RunState state(console, clock);
    state.hostDir = fuzzing::fuzzDir();
    readHostAreaList(state);
    checkAreas(state, fuzzing::fuzzDir().size() + 1 + 255 + 1);
  }
  return 0;
}
