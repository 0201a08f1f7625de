#pragma once
// The reader of *.MSG areas: a directory with one file per message, a
// 190-byte header followed by the message text.
#include <string>
#include <string_view>
#include <vector>

#include "harvelt/run_state.hpp"

namespace harvelt {

// Searches every *.MSG file of the area's directory (a relative path is taken
// from the host directory), in the order of their message numbers. Returns
// early, leaving the key unread, when a key is waiting before a message.
void scanMsgArea(RunState& state, const AreaEntry& area);

// Sorts *.MSG names by message number (the name up to its first period),
// numerically; names that are not numbers follow, by name.
void sortByMessageNumber(std::vector<std::string>& names);

// The message number shown for a *.MSG file: its name up to the first period.
std::string_view messageNumberOf(std::string_view fileName);

}  // namespace harvelt
