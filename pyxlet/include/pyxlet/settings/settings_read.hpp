#pragma once
// ReadINI without its screens: PYXLET.INI found, PYXLET.SYS brought up to
// date, its two passes, validation. The caller shows the notice while the
// cache is rebuilt, then the messages in order; a message that ends the run
// is the last one and is followed by help topic 3 and its end; when the
// error flag is set it shows settings_text::kCorrectFirst and opens the file
// in the editor (correctionCommand) before cancelling.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.hpp"
#include "platform/change_marker.hpp"
#include "pyxlet/settings/settings.hpp"
#include "pyxlet/settings/settings_cache.hpp"
#include "pyxlet/settings/settings_messages.hpp"

namespace pyxlet {

// The first pass over PYXLET.SYS: header lines ("[" first once leading
// blanks are gone, a "]" anywhere) counted up to the end line, and whether
// [MAIN] and [END] (any case) were seen.
struct HeaderScan {
  size_t headers = 0;
  bool main = false;
  bool end = false;
  // False once the end line was seen.
  bool feed(std::string_view line);
};

// The failure the first pass found, if any: no [MAIN] is reported before no
// [END]. Either cancels the run.
std::vector<SettingsMessage> headerFailures(const HeaderScan& scan);

struct ReadIniInput {
  std::string programDirectory;  // ends in "/"
  std::string commandText;       // as ParseCmd left it
  EditorCharset defaultCharset = EditorCharset::Utf8;  // normally localeEditorCharset()
};

struct ReadIniResult {
  Settings settings;
  std::vector<SettingsMessage> messages;
  CacheStatus cache = CacheStatus::Fresh;
  // errno when PYXLET.INI or PYXLET.SYS could not be read or written: a
  // run-time error for the caller's error trap. No messages then.
  int error = 0;
};

// Program directory + "PYXLET.INI".
std::string iniFileName(std::string_view programDirectory);

ReadIniResult readIni(const ReadIniInput& input, platform::ChangeMarker& marker,
                      const CacheNotice& notice = {},
                      platform::FileOps ops = platform::FileOps::system());

}  // namespace pyxlet
