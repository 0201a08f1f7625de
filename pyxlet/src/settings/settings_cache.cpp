/*
 * Turns the settings file into a normalised copy beside it, rebuilt only when that copy is missing
 * or the change marker is set. refreshCache decides, and rebuildCache does the work, passing each
 * line through normaliseCacheLine to an atomic writer. The marker is cleared last, after the
 * commit, so a rebuild that fails earlier leaves it as it was.
 */
#include "pyxlet/settings/settings_cache.hpp"

#include <cerrno>

#include "platform/files.hpp"
#include "platform/lines.hpp"
#include "platform/text.hpp"
#include "pyxlet/settings/settings_messages.hpp"

namespace pyxlet {
namespace {

}  // namespace

// Swaps the last three characters for SYS, so "PYXLET.INI" gives "PYXLET.SYS"; a name of three
// characters or fewer gives just "SYS".
std::string cacheFileName(std::string_view iniName) {
  std::string name(iniName.substr(0, iniName.size() - std::min<size_t>(3, iniName.size())));
  return name + "SYS";
}

// On Keep, out holds the line to write: "Right Margin = 72 % note" becomes "RightMargin=72".
// Spaces inside the value stay, as they do in a line without "=". On End, out is left untouched.
CacheLine normaliseCacheLine(std::string_view line, std::string& out) {
  if (platform::isBlank(line)) return CacheLine::Skip;
  line = platform::trimLeft(line);
  if (line.substr(0, 5) == kCacheEndLine) return CacheLine::End;
  size_t remark = line.find('%');
  if (remark == 0) return CacheLine::Skip;
  // Only spaces here: tabs reach PYXLET.SYS unchanged and the reader takes them as spaces.
  line = platform::trim(line.substr(0, remark));

  out.clear();
  out.reserve(line.size());
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    out.append(line);
  } else {
    for (size_t i = 0; i < eq; ++i)
      if (line[i] != ' ') out += line[i];
    size_t rest = line.find_first_not_of(' ', eq + 1);
    out += '=';
    if (rest != std::string_view::npos) out.append(line.substr(rest));
  }
  return out.empty() ? CacheLine::Skip : CacheLine::Keep;
}

bool cacheIsFresh(std::string_view iniName, const platform::ChangeMarker& marker) {
  return platform::isFile(cacheFileName(iniName)) && !marker.isSet(iniName);
}

CacheResult refreshCache(std::string_view iniName, platform::ChangeMarker& marker,
                         const CacheNotice& notice, platform::FileOps ops) {
  if (cacheIsFresh(iniName, marker)) return {};
  return rebuildCache(iniName, marker, notice, std::move(ops));
}

CacheResult rebuildCache(std::string_view iniName, platform::ChangeMarker& marker,
                         const CacheNotice& notice, platform::FileOps ops) {
  if (notice) notice(settings_text::kRebuilding);
  // An error number of 0 becomes EIO, so a Failed result never carries 0.
  auto failed = [](int error) { return CacheResult{CacheStatus::Failed, error ? error : EIO, false}; };

  auto reader = platform::LineReader::open(iniName);
  if (!reader) return failed(reader.error());
  const std::string sysName = cacheFileName(iniName);
  platform::AtomicWriter writer(sysName, std::move(ops));
  auto writeLine = [&](std::string_view text) { return writer.write(text) && writer.write("\r\n"); };
  if (!writeLine(kCacheHeaderLine)) return failed(writer.error());

  bool ended = false;
  std::string out;
  while (auto line = reader->next()) {
    CacheLine kind = normaliseCacheLine(*line, out);
    if (kind == CacheLine::Skip) continue;
    if (kind == CacheLine::End) {
      if (!writeLine(kCacheEndLine) || !writeLine(kCacheClosingLine)) return failed(writer.error());
      ended = true;
      break;
    }
    if (!writeLine(out)) return failed(writer.error());
  }
  // The loop also stops on a read error, so this test has to come before a missing end line is
  // reported.
  if (reader->failed()) return failed(reader->error());

  if (!ended) {
    // The writer is abandoned; the old cache must not survive either.
    (void)platform::deleteFile(sysName);
    return {CacheStatus::NoEndLine, 0, false};
  }
  if (!writer.commit()) return failed(writer.error());
  return {CacheStatus::Rebuilt, 0, marker.clear(iniName)};
}

}  // namespace pyxlet
