#pragma once
// The numbered backups CFG-BAK.nnn and INI-BAK.nnn, and putting them back.
#include <optional>
#include <string>
#include <string_view>

namespace pyxconf {

// The first prefix + "000" .. "999" for which no file of that name (in any
// case) exists in dir (ending in "/"); nothing when all are taken.
std::optional<std::string> firstFreeBackup(const std::string& dir, std::string_view prefix);

// Copies source to the first free backup name in dir and returns that name.
// A failure gives the text to show.
struct BackupResult {
  std::string name;   // full name of the backup
  std::string error;  // empty on success
};
BackupResult makeBackup(const std::string& source, const std::string& dir, std::string_view prefix);

// Puts the backup back in target's place crash-safely (target is never
// missing or half-written), with the backup's mode and time, which are the
// saved file's, and then removes the backup. Returns "" or the text of the
// failure; on failure the backup stays.
std::string restoreBackup(const std::string& backup, const std::string& target);

}  // namespace pyxconf
