#pragma once
// Tag line extraction from one message text: find the lines that begin with
// "... " or ".!. ", reject the known and excluded ones, write the others to
// the output file.
#include <cstddef>
#include <string_view>

#include "harvelt/run_state.hpp"

namespace harvelt {

inline constexpr std::string_view kDotsMark = "... ";
inline constexpr std::string_view kBangMark = ".!. ";

// Where the collected text begins after the mark: *.MSG bases keep the
// mark's blank (p + 3), JAM bases start behind it (p + 4).
enum class BaseKind { Msg, Jam };

// One hit of a mark at 0-based position `pos` of `text`. Returns the position
// at which the search goes on (it continues at the returned value + 1): the
// end of the tag line, or `pos` when the mark does not begin a line. Writes a
// new tag line to state.output; a failed write throws platform::RuntimeError.
size_t harvestMatch(RunState& state, std::string_view text, size_t pos, BaseKind kind,
                    std::string_view messageNumber);

// Every "... " tag line of the text, then every ".!. " one: the lines that a
// search of the whole text for each mark in turn, continuing behind each tag
// line, would give. The text must already end at its first NUL byte.
void harvestText(RunState& state, std::string_view text, BaseKind kind, std::string_view messageNumber);

}  // namespace harvelt
