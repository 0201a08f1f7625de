#pragma once
// PYXLET.SYS: the normalised copy of PYXLET.INI that the reader reads. It is
// rebuilt when PYXLET.INI changed since the last rebuild (the change marker)
// or when it is missing; the rewrite is crash-safe and the marker is cleared
// only after it succeeded.
#include <functional>
#include <string>
#include <string_view>

#include "platform/atomic_file.hpp"
#include "platform/change_marker.hpp"

namespace pyxlet {

inline constexpr std::string_view kCacheHeaderLine = "% Pyxlet System File. Please, do not modify this file.";
inline constexpr std::string_view kCacheEndLine = "[END]";
inline constexpr std::string_view kCacheClosingLine = "% This file is maintained automatically by Pyxlet";

// The settings file's name with its last three characters replaced by "SYS".
std::string cacheFileName(std::string_view iniName);

// One line of PYXLET.INI on its way into PYXLET.SYS.
enum class CacheLine { Skip, End, Keep };
// Leading spaces, remarks, trailing spaces and the spaces around the first
// "=" go; tabs stay. End is a line that starts (after leading spaces) with
// "[END]" in capitals. With Keep, `out` holds the line to write.
CacheLine normaliseCacheLine(std::string_view line, std::string& out);

enum class CacheStatus {
  Fresh,      // PYXLET.SYS was up to date and is used as it is
  Rebuilt,
  NoEndLine,  // PYXLET.INI has no end line: PYXLET.SYS was deleted
  Failed,     // PYXLET.INI could not be read or PYXLET.SYS not written (error holds errno)
};

struct CacheResult {
  CacheStatus status = CacheStatus::Fresh;
  int error = 0;
  // After a rebuild: whether the change marker was cleared. When it was not,
  // the next run simply rebuilds again.
  bool markerCleared = false;
};

// Called with the notice text (settings_text::kRebuilding) before a rebuild
// starts; the caller shows it until the rebuild returns.
using CacheNotice = std::function<void(std::string_view text)>;

bool cacheIsFresh(std::string_view iniName, const platform::ChangeMarker& marker);

// Rebuilds PYXLET.SYS unless it is fresh.
CacheResult refreshCache(std::string_view iniName, platform::ChangeMarker& marker,
                         const CacheNotice& notice,
                         platform::FileOps ops = platform::FileOps::system());

// Rebuilds PYXLET.SYS from PYXLET.INI.
CacheResult rebuildCache(std::string_view iniName, platform::ChangeMarker& marker,
                         const CacheNotice& notice,
                         platform::FileOps ops = platform::FileOps::system());

}  // namespace pyxlet
