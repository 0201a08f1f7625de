// A *.MSG area from arbitrary bytes. The input's parts (split at "\x1a\x1a"):
// first the tag lines the scan knows (see ScanRun::know), then up to eight
// message files. A file's first byte shapes it:
//   bits 0-3  its name, from kNames (numbers with and without leading zeros,
//             longer than any integer, not numbers, other cases, no match);
//   bit 4     a zero 190-byte header goes in front, so the rest is the text;
//   bit 5     the text is stretched to 29 998 + bits 6-7 bytes, around the
//             30 000 bytes beyond which a text is not searched.
// Checks: the scan counts every *.MSG file, the output holds only new tag
// lines (ScanRun::checkOutput), and the first file's bytes searched as a JAM
// text do the same.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "harvelt/harvest.hpp"
#include "harvelt/msg_reader.hpp"
#include "scan_fixture.hpp"

using namespace harvelt;

namespace {

constexpr std::array<std::string_view, 16> kNames = {
    "1.MSG",  "2.MSG",  "10.MSG",  "0010.MSG", "3.msg",   "123456789012345678901234567890.MSG",
    "0.MSG",  "000.MSG", "ABC.MSG", "12A.MSG", "5.MSG.MSG", "4.Msg",
    "11.MSG", "-1.MSG", "9.MSX",   "20.MSG"};
constexpr std::string_view kNoMatch = "9.MSX";
constexpr size_t kHeaderSize = 190;
constexpr size_t kMaxFiles = 8;

std::string messageFile(std::string_view part) {
  const unsigned shape = static_cast<unsigned char>(part[0]);
  std::string body(part.substr(1));
  if (shape & 0x20) {
    const size_t textSize = 29998 + (shape >> 6);
    body = shape & 0x10 ? pyxfuzz::stretch(body, textSize)
                        : body.substr(0, kHeaderSize) + pyxfuzz::stretch(body.substr(std::min(body.size(), kHeaderSize)), textSize);
  }
  if (shape & 0x10) body.insert(0, kHeaderSize, '\0');
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool madeArea = [] {
    std::filesystem::create_directories(pyxfuzz::scratchPath("AREA"));
    return true;
  }();
  (void)madeArea;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = pyxfuzz::splitParts(input, fuzzing::kPartDelimiter, 1 + kMaxFiles);

  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  std::set<std::string_view> names;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    const std::string_view name = kNames[static_cast<unsigned char>(parts[i][0]) & 15];
    pyxfuzz::putFile(cleanup.add("AREA/" + std::string(name)), messageFile(parts[i]));
    if (name != kNoMatch) names.insert(name);
  }

  fuzzing::ScanRun run;
  run.know(parts[0]);
  AreaEntry entry;
  entry.path = "AREA/";
  scanMsgArea(run.state, entry);
  if (run.state.messagesScanned != names.size()) std::abort();
  if (parts.size() > 1) {
    const std::string_view text = parts[1].substr(0, parts[1].find('\0'));
    harvestText(run.state, text, BaseKind::Jam, "2");
  }
  run.checkOutput();
  return 0;
}
