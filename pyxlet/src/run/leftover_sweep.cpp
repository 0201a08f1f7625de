/*
 * Works out where leftover files may lie and hands that plan to the platform's sweep, ignoring its
 * result. The plan covers the current and program directories and those of the log, message and
 * tag files, and also names the tag sort's work files as locked.
 */
#include "pyxlet/run/leftover_sweep.hpp"

#include <algorithm>
#include <vector>

#include "platform/path.hpp"
#include "pyxlet/tags/tag_file.hpp"
#include "pyxlet/tags/tag_sort.hpp"

namespace pyxlet {
namespace {

// The directory a file of that name is written in, ending in "/" ("" for a
// bare name: the current directory).
std::string directoryOfFile(const std::string& name) {
  // A bare name gives "", the same entry the plan starts with, so addOnce does not list the
  // current directory twice.
  if (name.find_first_of("/\\") == std::string::npos) return "";
  return platform::joinPath(platform::directoryOf(platform::resolveForCreate(name)), "");
}

void addOnce(std::vector<std::string>& dirs, std::string dir) {
  if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(std::move(dir));
}

}  // namespace

platform::SweepPlan leftoverSweepPlan(const Settings& settings, const std::string& programDirectory) {
  // Kept apart from the plan's directories because tagSortWorkFiles needs the tag directories
  // alone.
  std::vector<std::string> tagDirs;
  for (const Section& section : settings.sections)
    addOnce(tagDirs, directoryOfFile(resolveTagFile(section.tagFile, programDirectory)));

  platform::SweepPlan plan;
  plan.directories = {"", programDirectory};
  for (const std::string* name : {&settings.general.logFile, &settings.general.messageFileName})
    if (!name->empty()) addOnce(plan.directories, directoryOfFile(*name));
  for (const std::string& dir : tagDirs) addOnce(plan.directories, dir);
  plan.locked = tagSortWorkFiles(programDirectory, tagDirs);
  return plan;
}

void sweepLeftovers(const Settings& settings, const std::string& programDirectory) {
  (void)platform::sweepLeftovers(leftoverSweepPlan(settings, programDirectory));
}

}  // namespace pyxlet
