// A JAM base from arbitrary bytes. An input with a "\x1a\x1a" starts with the
// tag lines the scan knows (see ScanRun::know); the rest is the base:
//   byte 0    bit 0 puts a valid base header in front of the .JHR part; bit 1
//             stretches the .JDT part to 30 016 bytes, so that texts around
//             the 30 000 bytes beyond which none is searched fit in it;
//   bytes 1-2 (little-endian) the .JHR part's length; the rest is the .JDT.
// The scan must end, count no message without a header of its own, and
// write only new tag lines (ScanRun::checkOutput).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "harvelt/jam_reader.hpp"
#include "scan_fixture.hpp"

using namespace harvelt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view known;
  if (const size_t at = input.find(fuzzing::kPartDelimiter); at != std::string_view::npos) {
    known = input.substr(0, at);
    input.remove_prefix(at + fuzzing::kPartDelimiter.size());
  }
  if (input.size() < 3) return 0;
  const auto shape = static_cast<unsigned char>(input[0]);
  const size_t split =
      std::min<size_t>(input.size() - 3, static_cast<unsigned char>(input[1]) |
                                             static_cast<size_t>(static_cast<unsigned char>(input[2])) << 8);
  std::string jhr;
  if (shape & 1) {
    jhr.assign("JAM\0", 4);
    jhr.resize(1024, '\0');
  }
  jhr.append(input.substr(3, split));
  std::string jdt(input.substr(3 + split));
  if (shape & 2) jdt = pyxfuzz::stretch(jdt, 30016);

  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  pyxfuzz::putFile(cleanup.add("BASE.JHR"), jhr);
  pyxfuzz::putFile(cleanup.add("BASE.JDT"), jdt);

  fuzzing::ScanRun run;
  run.know(known);
  AreaEntry area;
  area.type = AreaEntry::Type::Jam;
  area.path = "base";
  scanJamArea(run.state, area);

  // Every counted message took a header of its own.
  if (run.state.messagesScanned > jhr.size() / 76) std::abort();
  run.checkOutput();
  return 0;
}
