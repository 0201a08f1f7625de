// Arbitrary bytes as the old PYXLET.INI, read as the questions and the
// section editor read it. Whatever the file holds: its lines hold no line
// end and read back the same once written with LF; a value is never a remark
// and never ends in a blank; a value set at the top of [MAIN] is found there
// whatever follows; the section list starts with the templates' sections and
// adds each other old section once (never DEFAULT); and every section's
// preferences are Y or N, or a file name in upper case without blanks.
// Shape: bit 0 of byte 0 also reads the file from disk, which must give the
// same lines; the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/text.hpp"
#include "pyxconf/old_ini.hpp"
#include "pyxconf/sections.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Keys the questions read, some of them more than once.
constexpr std::string_view kKeys[] = {"YourName=", "MsgEditor=", "Editor=", "RunBeforePyxlet=", "RunAfterPyxlet=",
                                      "Color=", "Colour=", "RightMargin=", "LogFile="};

// Rows 4, 6 and 8 of the form hold file names.
bool isFileRow(size_t r) { return r == 4 || r == 6 || r == 8; }

// At most this many sections get their preferences read (each read walks
// the file).
constexpr size_t kPreferenceReads = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool fromDisk = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const pyxconf::OldIni old(bytes);
  const std::vector<std::string>& lines = old.lines();

  std::string again;
  for (const std::string& l : lines) {
    check(l.find_first_of("\r\n") == std::string::npos);
    again += l + "\n";
  }
  check(pyxconf::OldIni(again).lines() == lines);

  for (std::string_view key : kKeys) {
    for (int n = 1; n <= 3; ++n) {
      const std::string v = old.value(key, n);
      check(v.find('%') == std::string::npos);
      check(v.empty() || v.back() != ' ');
    }
  }
  const pyxconf::OldIni planted("[MAIN]\r\n  Your Name  =  Joe  Bloggs  % me\r\n" + bytes);
  check(planted.value("YOURNAME=") == "Joe  Bloggs");

  const std::vector<std::string> templates = {"PALS", "dogs"};
  const std::vector<std::string> list = pyxconf::sectionList(templates, lines);
  check(list.size() >= templates.size() && std::equal(templates.begin(), templates.end(), list.begin()));
  std::set<std::string> seen;
  for (const std::string& name : list) check(seen.insert(platform::upperAscii(name)).second);
  for (size_t i = templates.size(); i < list.size(); ++i) check(platform::upperAscii(list[i]) != "DEFAULT");

  for (size_t i = 0; i < list.size() && i < kPreferenceReads; ++i) {
    const pyxconf::Preferences p = pyxconf::oldPreferences(list[i], lines);
    for (size_t r = 0; r < p.size(); ++r) {
      if (isFileRow(r)) {
        check(p[r].find_first_of(" %") == std::string::npos && platform::upperAscii(p[r]) == p[r]);
      } else {
        check(p[r] == "Y" || p[r] == "N");
      }
    }
  }

  if (fromDisk) {
    const pyxfuzz::InScratchDir inScratch;
    pyxfuzz::Cleanup cleanup;
    pyxfuzz::putFile(cleanup.add("INI-BAK.000"), bytes);
    const platform::Result<pyxconf::OldIni> loaded = pyxconf::OldIni::load("ini-bak.000");
    check(loaded && loaded->lines() == lines);
  }
  return 0;
}
