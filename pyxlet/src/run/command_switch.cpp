/*
 * Finds a switch among the words of a command text, ignoring case; only a whole word matches, so
 * "/N" is not found in "/NOW".
 */
#include "pyxlet/run/command_switch.hpp"

#include <algorithm>

#include "platform/text.hpp"

namespace pyxlet {

bool hasSwitch(std::string_view commandText, std::string_view toolSwitch) {
  constexpr std::string_view kBlanks = " \t";
  size_t start = commandText.find_first_not_of(kBlanks);
  while (start != std::string_view::npos) {
    // The last word has no blank after it: npos becomes the text's size.
    const size_t end = std::min(commandText.find_first_of(kBlanks, start), commandText.size());
    if (platform::equalNoCase(commandText.substr(start, end - start), toolSwitch)) return true;
    start = commandText.find_first_not_of(kBlanks, end);
  }
  return false;
}

}  // namespace pyxlet
