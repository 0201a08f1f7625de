// HARVELT.DAT and a tag file from arbitrary bytes: loading ends cleanly, the
// exclusion file keeps bounded words, and the add mode only ever appends
// whole checksums that the database did not hold.
// Byte 0 shapes the rest, which "\x1a\x1a" splits into HARVELT.DAT and the
// tag file (also read as EXCLUDE.TXT; without the split both are the same):
//   bit 0     there is no HARVELT.DAT: the add mode creates one;
//   bit 1     HARVELT.DAT is stretched to 15 995 + bits 2-7 bytes, around the
//             4000 checksums the loader reads at a time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "../tests/recording_console.hpp"
#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "harvelt/database.hpp"
#include "harvelt/exclude_file.hpp"
#include "platform/clock.hpp"

using namespace harvelt;

namespace {

uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(u[0]) | static_cast<uint32_t>(u[1]) << 8 | static_cast<uint32_t>(u[2]) << 16 |
         static_cast<uint32_t>(u[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned shape = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t at = rest.find("\x1a\x1a");
  std::string dat(rest.substr(0, at));
  const std::string_view tags = at == std::string_view::npos ? rest : rest.substr(at + 2);
  const bool noDatabase = shape & 1;
  if (shape & 2) dat = pyxfuzz::stretch(dat, 15995 + (shape >> 2));
  if (noDatabase) dat.clear();

  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  const std::string& datName = cleanup.add("HARVELT.DAT");
  if (!noDatabase) pyxfuzz::putFile(datName, dat);
  pyxfuzz::putFile(cleanup.add("EXCLUDE.TXT"), tags);

  testing::RecordingConsole console;
  platform::FakeClock clock({}, 0);
  std::unordered_set<uint32_t> held;
  {
    RunState state(console, clock);
    state.programDir = "./";
    loadDatabase(state);
    if (state.databaseLoaded == noDatabase) std::abort();
    if (state.dupes.size() > dat.size() / 4) std::abort();
    held = state.dupes;
    readExcludeFile(state);
    for (const std::string& w : state.words)
      if (w.empty() || w.size() > 75) std::abort();
  }
  {
    RunState state(console, clock);
    state.programDir = "./";
    addToDatabase(state, "EXCLUDE.TXT");
    const std::string after = pyxfuzz::getFile(datName);
    const std::string before = noDatabase ? std::string("HZ#") : dat;
    if (after.compare(0, before.size(), before) != 0) std::abort();
    if ((after.size() - before.size()) % 4 != 0) std::abort();
    if (before.substr(0, 3) != "HZ#" && after.size() != before.size()) std::abort();
    for (size_t i = before.size(); i < after.size(); i += 4)
      if (held.count(le32(after.data() + i)) != 0) std::abort();
  }
  return 0;
}
