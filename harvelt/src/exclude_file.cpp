/*
 * Loads the tag lines to suppress: a line starting with "@" adds the rest to state.words, while
 * other lines go in normalized form into state.seen, which scanMode clears just before the call.
 */
#include "harvelt/exclude_file.hpp"

#include "harvelt/regular_file.hpp"
#include "harvelt/spinner.hpp"
#include "harvelt/tag_key.hpp"
#include "platform/lines.hpp"
#include "platform/path.hpp"

namespace harvelt {

void readExcludeFile(RunState& state) {
  auto reader = openRegularText(platform::joinPath(state.programDir, state.excludeFileName), kTagLineLength);
  // The exclude file is optional: without it the scan goes on without a message.
  if (!reader) return;
  state.console.write("\xFE Exludefile ");
  state.console.write(state.excludeFileName);
  state.console.write(" found --> Loading taglines.  ");
  resetSpinner(state);
  while (auto raw = reader->next()) {
    spinner(state);
    std::string_view line = tagFileLine(*raw);
    if (line.empty()) continue;
    if (line.front() == '@') {
      // A lone "@" would be found in every tag line and suppress them all.
      if (line.size() > 1) state.words.emplace_back(line.substr(1));
      continue;
    }
    state.seen.insert(normalizeTag(line));
  }
  state.console.write(" ");
  state.console.endLine();
}

}  // namespace harvelt
