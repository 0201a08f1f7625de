// The area lists from arbitrary bytes: the input is read as AREAFILE.GE and
// as QV.BBS. Either read ends cleanly (or with the documented exit codes) and
// keeps the table within 500 entries whose fields are bounded by their
// field (AREAFILE.GE) or by the longest line read (QV.BBS).
// Byte 0 shapes the rest: up to 300 bytes behind the first six (the
// AREAFILE.GE header, or the first line of QV.BBS: then one record or a few
// lines) are appended r times, r = bits 0-3, or from 0xF0 on 490 + bits 0-3:
// small lists, and (rarer, as they cost more) lists around the table's 500
// entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/recording_console.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "harvelt/area_lists.hpp"
#include "platform/clock.hpp"

using namespace harvelt;

namespace {

constexpr size_t kGeHeaderSize = 6;
constexpr size_t kRepeatedMax = 300;

void checkAreas(const RunState& state, size_t pathLimit) {
  if (state.areas.size() > RunState::kMaxAreas) std::abort();
  for (const AreaEntry& a : state.areas)
    if (a.name.size() > 60 || a.path.size() > pathLimit) std::abort();
}

std::string areaList(std::string_view input) {
  if (input.empty()) return {};
  const unsigned shape = static_cast<unsigned char>(input[0]);
  const size_t repeats = shape < 0xF0 ? (shape & 15) : 490 + (shape & 15);
  input.remove_prefix(1);
  const std::string_view records = input.substr(std::min(input.size(), kGeHeaderSize), kRepeatedMax);
  std::string out(input);
  out.reserve(input.size() + repeats * records.size());
  for (size_t i = 0; i < repeats; ++i) out.append(records);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list = areaList(std::string_view(reinterpret_cast<const char*>(data), size));
  // DEBUG.TXT goes to the current directory, the scratch folder here.
  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  pyxfuzz::putFile(cleanup.add("AREAFILE.GE"), list);
  pyxfuzz::putFile(cleanup.add("QV.BBS"), list);
  cleanup.add("DEBUG.TXT");

  testing::RecordingConsole console;
  platform::FakeClock clock({2000, 2, 29, 2}, 0);
  {
    RunState state(console, clock);
    state.hostDir = ".";
    try {
      readGEchoAreaFile(state);
    } catch (const ExitRequest& e) {
      if (e.code != 255 && e.code != 251) std::abort();
    }
    checkAreas(state, 115 + 1);
  }
  {
    RunState state(console, clock);
    state.hostDir = ".";
    readHostAreaList(state);
    checkAreas(state, state.hostDir.size() + 1 + 255 + 1);
  }
  return 0;
}
