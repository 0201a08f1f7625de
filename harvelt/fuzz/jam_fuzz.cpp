// A JAM base from arbitrary bytes: byte 0 bit 0 puts a valid base header in
// front of the .JHR part, bytes 1-2 (little-endian) give the .JHR part's
// length, the rest is the .JDT. The scan must end, and no NUL may reach the
// output file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_dir.hpp"
#include "harvelt/jam_reader.hpp"

using namespace harvelt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool withBaseHeader = data[0] & 1;
  const size_t split = std::min<size_t>(size - 3, data[1] | static_cast<size_t>(data[2]) << 8);
  std::string jhr;
  if (withBaseHeader) {
    jhr.assign("JAM\0", 4);
    jhr.resize(1024, '\0');
  }
  jhr.append(input.substr(3, split));
  fuzzing::putFile(fuzzing::fuzzPath("BASE.JHR"), jhr);
  fuzzing::putFile(fuzzing::fuzzPath("BASE.JDT"), input.substr(3 + split));

  fuzzing::ScanRun run;
  AreaEntry area;
  area.type = AreaEntry::Type::Jam;
  area.path = fuzzing::fuzzPath("base");
  scanJamArea(run.state, area);

  if (run.output().find('\0') != std::string::npos) std::abort();
  // Every counted message took a header of its own.
  if (run.state.messagesScanned > jhr.size() / 76) std::abort();
  return 0;
}
