// A *.MSG file from arbitrary bytes, scanned as the only message of an area;
// the same bytes are also searched as a JAM text. No NUL may reach the output
// file and every written line is a trimmed tag line of at most 76 characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_dir.hpp"
#include "harvelt/harvest.hpp"
#include "harvelt/msg_reader.hpp"

using namespace harvelt;

namespace {

void checkOutput(const std::string& out) {
  if (out.find('\0') != std::string::npos) std::abort();
  size_t start = 0;
  for (size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string_view line(out.data() + start, end - start);
    if (line.empty() || line.size() > 76 || line.front() == ' ' || line.back() == ' ') std::abort();
  }
  if (start != out.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string area = [] {
    std::string dir = fuzzing::fuzzPath("AREA");
    std::filesystem::create_directories(dir);
    return dir + "/";
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::putFile(area + "1.MSG", input);

  fuzzing::ScanRun run;
  AreaEntry entry;
  entry.path = area;
  scanMsgArea(run.state, entry);
  if (run.state.messagesScanned != 1) std::abort();
  harvestText(run.state, input.substr(0, input.find('\0')), BaseKind::Jam, "2");
  checkOutput(run.output());
  return 0;
}
