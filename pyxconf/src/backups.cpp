// Numbered backups: the first free number is taken, so gaps are filled.
#include "pyxconf/backups.hpp"


#include "platform/atomic_file.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "pyxconf/conf_screen.hpp"

namespace pyxconf {

// Tries the numbers upwards from 000, so with 000 and 002 taken the result is 001. A name counts
// as taken whatever kind of entry holds it; nothing is returned once all thousand are in use.
std::optional<std::string> firstFreeBackup(const std::string& dir, std::string_view prefix) {
  for (int n = 0; n <= 999; ++n) {
    std::string name = dir + std::string(prefix) + platform::zeroPadded(n, 3);
    if (platform::fileExists(name) == platform::EntryKind::None) return name;
  }
  return std::nullopt;
}

// Yields either the full backup name with an empty error, or an empty name with a message whose
// "|" marks the line breaks.
BackupResult makeBackup(const std::string& source, const std::string& dir, std::string_view prefix) {
  const std::optional<std::string> name = firstFreeBackup(dir, prefix);
  if (!name) return {"", "No free backup name " + std::string(prefix) + "000 to 999 in|" + dir};
  // Mode 1 refuses a target that appeared meanwhile; a failed copy leaves none.
  if (const platform::Status copied = platform::copyFile(platform::CopyMode::NewOnly, source, *name); !copied)
    return {"", "Cannot copy " + source + "|to " + *name + "|" + errnoText(copied.error())};
  return {*name, ""};
}

std::string restoreBackup(const std::string& backup, const std::string& target) {
  if (const int e = platform::replaceWithCopy(backup, target); e != 0)
    return "Cannot restore " + target + " from " + backup + "|" + errnoText(e);
  // Reached only once the target is replaced, so a failed restore keeps the backup.
  if (const platform::Status deleted = platform::deleteFile(backup); !deleted)
    return "Cannot delete " + backup + "|" + errnoText(deleted.error());
  return {};
}

}  // namespace pyxconf
