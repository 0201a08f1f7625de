// REFORMATSTYLE= in the general block: the packed value CAREFUL chooses the
// careful re-wrap style, anything else (or no line) the documented one; it is
// tried after every documented key.
#include <gtest/gtest.h>

#include <string>

#include "pyxlet/settings/settings.hpp"
#include "pyxlet/settings/settings_cache.hpp"

namespace pyxlet {
namespace {

struct StyleRow {
  const char* why;
  const char* lines;  // the general block's lines, CR LF between them
  bool careful;
  int rightMargin;
};

TEST(SettingsReformatStyle, PackedValueCarefulChoosesTheCarefulStyle) {
  const StyleRow rows[] = {
      {"no line", "YOURNAME=Fred", false, 72},
      {"the value", "REFORMATSTYLE=CAREFUL", true, 72},
      {"case and blanks do not count", "Reformat Style = care ful", true, 72},
      {"a remark is cut", "REFORMATSTYLE=CAREFUL % the careful one", true, 72},
      {"the key anywhere in the line", "MY REFORMATSTYLE=CAREFUL", true, 72},
      {"a longer value", "REFORMATSTYLE=CAREFULLY", false, 72},
      {"another value", "REFORMATSTYLE=DOCUMENTED", false, 72},
      {"empty value", "REFORMATSTYLE=", false, 72},
      {"the last line counts", "REFORMATSTYLE=CAREFUL\r\nREFORMATSTYLE=NO", false, 72},
      {"a documented key takes its line", "RIGHTMARGIN=60 REFORMATSTYLE=CAREFUL", false, 60},
      {"remarked out", "% REFORMATSTYLE=CAREFUL", false, 72},
  };
  for (const StyleRow& r : rows) {
    const std::string ini = std::string("[MAIN]\r\n") + r.lines + "\r\n[END]\r\n";
    const Settings s = parseSettings(ini, ReadContext{});
    EXPECT_EQ(s.general.carefulReformat, r.careful) << r.why;
    EXPECT_EQ(s.general.rightMargin, r.rightMargin) << r.why;
    // The same read from the normalised copy PYXLET.SYS holds.
    std::string cache;
    for (size_t at = 0; at < ini.size();) {
      const size_t end = ini.find("\r\n", at);
      std::string line;
      if (normaliseCacheLine(ini.substr(at, end - at), line) == CacheLine::Keep) cache += line + "\r\n";
      at = end + 2;
    }
    EXPECT_EQ(parseSettings(cache + "[END]\r\n", ReadContext{}).general.carefulReformat, r.careful)
        << r.why << " (cached)";
  }
}

TEST(SettingsReformatStyle, NotReadInASection) {
  const Settings s = parseSettings("[MAIN]\r\n[DOGS]\r\nREFORMATSTYLE=CAREFUL\r\n[END]\r\n", ReadContext{});
  EXPECT_FALSE(s.general.carefulReformat);
  EXPECT_FALSE(s.sections.at(1).reformat);  // nor does it read as REFORMAT=
}

}  // namespace
}  // namespace pyxlet
