#pragma once
// The section editor: one form of thirteen preferences per section name,
// preset from the old PYXLET.INI's section of that name or from fixed
// defaults, written when saved with F10; then the [END] block.
#include <array>
#include <string>
#include <vector>

#include "pyxconf/question.hpp"

namespace pyxconf {

inline constexpr int kPreferenceRows = 13;

// Each row's value: "Y"/"N", or a file name for the three file rows.
using Preferences = std::array<std::string, kPreferenceRows>;

Preferences defaultPreferences();

// The old file's sections start at the second line whose first non-blank
// character is "["; the index of that line, or the line count.
size_t oldSectionsStart(const std::vector<std::string>& oldLines);

// The names to edit: the template sections, then those that only the old
// file has (not DEFAULT, compared without regard to case), up to [END].
std::vector<std::string> sectionList(const std::vector<std::string>& templateSections,
                                     const std::vector<std::string>& oldLines);

// The form preset for a section from the old file's lines.
Preferences oldPreferences(const std::string& name, const std::vector<std::string>& oldLines);

// The lines a saved section writes.
std::vector<std::string> sectionLines(const std::string& name, const Preferences& p);

// The closing block after the last section.
std::vector<std::string> endBlock();

// Every section's form, appending what is saved to q.lines, then the [END] block.
void editSections(Questionnaire& q);

}  // namespace pyxconf
