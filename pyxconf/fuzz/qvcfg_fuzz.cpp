// Arbitrary bytes as QV.CFG. The patcher must take every line without
// crashing or hanging; every line that no rule changes is written exactly
// as read (TABs made blanks), every template keeps its keyword and gets a
// label, and the section list holds at most one name per template, without
// duplicates.
// Shape: the first byte picks the reader's block size (small ones put line
// ends across block boundaries); the rest is the file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxconf/host_config.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Answers every name question with a name of letters, so no question repeats.
class Answers final : public pyxconf::HostConfigDialog {
 public:
  void notice(std::string_view) override {}
  void templateShown(int, std::string_view) override {}
  void templateRenamed(int, std::string_view) override {}
  std::optional<std::string> askTemplateName(int) override {
    ++asked;
    if (asked % 3 == 1) return std::nullopt;  // Esc, then go on
    if (asked % 3 == 2) return std::string("   ");
    return std::string("FUZZ ME         ");
  }
  void nameRefused() override {}
  void escapePressed() override {}
  int asked = 0;
};

// Keywords whose lines the rules may change.
constexpr std::array<std::string_view, 10> kChanged{"MSGSTART ", "EDITOR ", "LINECOMMAND ", "QUOTESTYLE ",
                                                    "SHIFTF6", "SHIFTF7", "SHIFTF9", "SHIFTF10",
                                                    "SHIFTF11", "SHIFTF12"};

std::string ltrimUpper(const std::string& line) {
  return platform::upperAscii(platform::trimLeft(line));
}

bool mayChange(const std::string& line) {
  const std::string k = ltrimUpper(line);
  if (platform::trimRight(k) == "MSGSTART") return true;
  return std::any_of(kChanged.begin(), kChanged.end(), [&](std::string_view w) { return k.starts_with(w); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t block = data[0] < 128 ? 1 + data[0] % 17 : platform::LineReader::kBlockSize;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const pyxfuzz::InScratchDir inScratch;
  pyxfuzz::putFile("QV.CFG", bytes);
  const int fd = ::open("QV.CFG", O_RDONLY | O_CLOEXEC);
  check(fd >= 0);
  platform::LineReader reader(fd, platform::LineReader::kUnlimited, block);

  Answers answers;
  pyxconf::HostConfigPatcher patcher({"/opt/pyx/", "pyxlet"}, answers);
  size_t read = 0;
  while (std::optional<std::string> line = reader.next()) {
    ++read;
    std::string expected = *line;
    std::replace(expected.begin(), expected.end(), '\t', ' ');
    const std::vector<std::string> out = patcher.patchLine(*line);
    check(!out.empty());
    if (!mayChange(expected)) {
      check(out.size() == 1 && out[0] == expected);
    } else if (ltrimUpper(expected).starts_with("MSGSTART ") || ltrimUpper(expected) == "MSGSTART") {
      // One line, still a template (a bare keyword gets the standard text).
      check(out.size() == 1 && ltrimUpper(out[0]).starts_with("MSGSTART "));
      check(platform::upperAscii(out[0]).find("~TAG") != std::string::npos);
    }
  }
  ::close(fd);
  check(!reader.failed());
  patcher.finish();
  const std::vector<std::string>& sections = patcher.values().sections;
  check(sections.size() <= static_cast<size_t>(patcher.values().templates));
  check(std::set<std::string>(sections.begin(), sections.end()).size() == sections.size());
  check(patcher.values().templates <= static_cast<int>(read));
  return 0;
}
