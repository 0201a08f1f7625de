// Arbitrary bytes as PYXLET.INI. Reading must take every path without
// crashing or hanging, and reading the file directly must give the same
// settings as reading the PYXLET.SYS built from it.
//
// The program directory is the scratch folder. It holds, made once per
// process, stand-ins for what the checks look for: an editor "vi" (PATH is
// that folder alone, so whether an input gets past the editor check does not
// depend on the machine), and a tag file PYXLET.TAG, a dates file PYXLET.DAT
// and a signature SIG.TXT.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/change_marker.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/process.hpp"
#include "pyxlet/settings/settings.hpp"
#include "pyxlet/settings/settings_cache.hpp"
#include "pyxlet/settings/settings_read.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr const char* kEditor = "vi";

void putStandIns() {
  static const bool done = [] {
    pyxfuzz::InScratchDir inScratch;
    pyxfuzz::putFile(kEditor, "#!/bin/sh\nexit 0\n");
    if (::chmod(kEditor, 0755) != 0) std::abort();
    pyxfuzz::putFile("PYXLET.TAG", "A tag line\r\n");
    pyxfuzz::putFile("PYXLET.DAT", "DAY1=Sunday\r\n");
    pyxfuzz::putFile("SIG.TXT", "Fred\r\n");
    if (::setenv("PATH", pyxfuzz::scratchDir().c_str(), 1) != 0) std::abort();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  putStandIns();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pyxfuzz::InScratchDir inScratch;
  pyxfuzz::Cleanup cleanup;
  const std::string dir = "./";
  const std::string& ini = cleanup.add(pyxlet::iniFileName(dir));
  const std::string& sys = cleanup.add(pyxlet::cacheFileName(ini));
  const std::string& state = cleanup.add("STATE.CHG");
  pyxfuzz::putFile(ini, bytes);
  pyxlet::ReadContext context;
  context.commandText = "QV.MSG";
  const pyxlet::Settings direct = pyxlet::parseSettings(bytes, context);

  const platform::FileOps ops = pyxfuzz::unsyncedOps();
  platform::ChangeMarker marker(state, ops);
  const pyxlet::CacheResult cache = pyxlet::rebuildCache(ini, marker, {}, ops);
  if (cache.status == pyxlet::CacheStatus::Rebuilt) {
    const std::string built = pyxfuzz::getFile(sys);
    const std::string head = std::string(pyxlet::kCacheHeaderLine) + "\r\n";
    const std::string tail = std::string(pyxlet::kCacheEndLine) + "\r\n" +
                             std::string(pyxlet::kCacheClosingLine) + "\r\n";
    check(built.compare(0, head.size(), head) == 0);
    check(built.size() >= head.size() + tail.size() &&
          built.compare(built.size() - tail.size(), tail.size(), tail) == 0);
    check(built.find("\r\n\r\n") == std::string::npos);  // no empty line is written
    auto reader = platform::LineReader::open(sys);
    check(reader.has_value());
    pyxlet::SettingsReader settings(context);
    while (auto line = reader->next())
      if (!settings.feed(*line)) break;
    check(std::move(settings).finish() == direct);
  } else {
    check(cache.status == pyxlet::CacheStatus::NoEndLine);
  }

  // The whole read, with and without validation.
  for (const char* command : {"QV.MSG", "/HELP"}) {
    pyxlet::ReadIniResult r = pyxlet::readIni({dir, command, pyxlet::EditorCharset::Utf8}, marker, {}, ops);
    check(r.error == 0);
    if (!r.messages.empty() && r.messages.back().effect != pyxlet::MessageEffect::GoesOn) continue;
    check(r.settings.sections.size() >= 1 && r.settings.sections[0].name == "Simple");
    // A run that goes on has found its editor: a program that can be started.
    if (command[0] != '/') check(::access(r.settings.programs.editor.c_str(), X_OK) == 0);
  }
  return 0;
}
