#pragma once
// The tag line step of a reply: the signature and a tag line at the end of
// the message, the tag line chosen automatically (AUTOTAG=) or in the tag
// line manager. Everything it needs comes in through the job, so that the
// reply run can call it and tests can drive it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "pyxlet/text/macros.hpp"
#include "pyxlet/tags/tag_file.hpp"

namespace pyxlet {

class Trace;

struct TagLineJob {
  bool steal = false;       // steal mode: the user picks the tag file
  bool addTagLine = false;  // ADDTAGLINE= of the section
  bool autoTag = false;     // AUTOTAG= of the section
  bool noTail = true;       // the reply has no tag, tear or origin line yet
  std::string tagFileSetting;  // TAGFILE= of the section
  std::string programDirectory;  // ends in a separator
  std::string messageFile;
  const platform::Clock* clock = nullptr;  // seeds the random page
  ExpandContext* macros = nullptr;         // for the automatic tag line
  // The tag file in use for the rest of the run (the manager may change it).
  std::string* tagFileInUse = nullptr;
  std::function<void()> signature;                  // appends the signature
  std::function<void(std::string_view)> message;    // a message box
  // Steal mode's file choice (the directory box on "*.TAG"); nothing when the
  // user leaves it without a choice.
  std::function<std::optional<std::string>()> chooseTagFile;
  // The tag line manager with its first page. It writes the signature and
  // the chosen tag line itself when it ends.
  std::function<void(const std::vector<TagEntry>& page)> manager;
  Trace* trace = nullptr;
};

// 0, or the errno of a failed write of the automatic tag line.
int tagLine(TagLineJob& job);

}  // namespace pyxlet
