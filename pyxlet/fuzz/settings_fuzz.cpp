// Arbitrary bytes as PYXLET.INI. Reading must take every path without
// crashing or hanging, and reading the file directly must give the same
// settings as reading the PYXLET.SYS built from it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"
#include "fuzz_target.hpp"
#include "platform/change_marker.hpp"
#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "pyxlet/settings.hpp"
#include "pyxlet/settings_cache.hpp"
#include "pyxlet/settings_read.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The process's scratch folder, removed at exit (see fuzz/README.md).
  const std::string dir = pyxfuzz::scratchDir() + "/";
  const std::string ini = pyxlet::iniFileName(dir);
  pyxfuzz::putFile(ini, bytes);
  pyxlet::ReadContext context;
  context.commandText = "QV.MSG";
  const pyxlet::Settings direct = pyxlet::parseSettings(bytes, context);

  // Crash safety is tested elsewhere; without fsync the fuzzer runs many times faster.
  platform::FileOps ops = platform::FileOps::system();
  ops.fsync = [](int) { return 0; };
  platform::ChangeMarker marker(dir + "STATE.CHG");
  const pyxlet::CacheResult cache = pyxlet::rebuildCache(ini, marker, {}, ops);
  if (cache.status == pyxlet::CacheStatus::Rebuilt) {
    const std::string sys = platform::readWholeFile(pyxlet::cacheFileName(ini)).value_or("");
    const std::string head = std::string(pyxlet::kCacheHeaderLine) + "\r\n";
    const std::string tail = std::string(pyxlet::kCacheEndLine) + "\r\n" +
                             std::string(pyxlet::kCacheClosingLine) + "\r\n";
    check(sys.compare(0, head.size(), head) == 0);
    check(sys.size() >= head.size() + tail.size() &&
          sys.compare(sys.size() - tail.size(), tail.size(), tail) == 0);
    check(sys.find("\r\n\r\n") == std::string::npos);  // no empty line is written
    auto reader = platform::LineReader::open(pyxlet::cacheFileName(ini));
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
  }
  return 0;
}
