// Arbitrary bytes as a help file and as a manual source. The viewer must
// take every path without crashing or hanging; the compiler's writer and
// the viewer's reader must agree on anything the compiler accepts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clock.hpp"
#include "pyxlet/help.hpp"
#include "pyxlet/help_compile.hpp"
#include "pyxlet/help_format.hpp"
#include "textui/headless.hpp"

namespace {

namespace fmt = pyxlet::helpfmt;

const std::string& scratchFile() {
  static const std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "pyxhelpfuzzXXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    return dir + "/PYXLET.HLP";
  }();
  return path;
}

void browse(const std::string& bytes) {
  {
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  platform::FakeClock clock(platform::Date{2026, 1, 5, 1}, 0);
  textui::HeadlessBackend term(
      clock, "<Tab><Enter><PgDn><End><Enter><PgUp><Home><S-Tab><Enter><Esc><Esc><Esc><Esc>");
  textui::Ui ui(term);
  pyxlet::HelpOptions options;
  options.fileName = scratchFile();
  options.printer = scratchFile() + ".PRN";
  try {
    pyxlet::help(ui, options, pyxlet::kHelpMain);
  } catch (const textui::ScriptExhausted&) {
    // More notices than keys: the viewer was still answering, not stuck.
  }
}

void roundTrip(const std::string& source) {
  const std::string line = fmt::unpackBlanks(source);
  if (fmt::unpackBlanks(fmt::packBlanks(line)) != line) std::abort();

  std::vector<std::string> errors;
  std::vector<fmt::Topic> topics = fmt::splitManual(source, errors);
  for (std::string& e : fmt::checkTopics(topics)) errors.push_back(std::move(e));
  if (!errors.empty()) return;
  std::string error;
  const auto file = fmt::buildHelpFile(topics, error);
  if (!file) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file->data());
  for (std::size_t i = 0; i < topics.size(); ++i) {
    const fmt::IndexRecord r = fmt::decodeRecord(bytes + (i + 1) * fmt::kRecordSize);
    if (r.name != fmt::topicKey(topics[i].name)) std::abort();
    if (fmt::splitTopic(file->substr(r.position - 1, r.length)) != topics[i].lines) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  browse(bytes);
  // The same bytes behind a valid signature, so the index and topics are reached.
  if (bytes.substr(0, fmt::kSignature.size()) != fmt::kSignature)
    browse(std::string(fmt::kSignature) + bytes);
  roundTrip(bytes);
  return 0;
}
