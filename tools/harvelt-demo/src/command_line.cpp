/*
 * Turns the arguments after the program name into a demo command, a bench command or a UsageError
 * holding the text to show. The directory is checked first, then the mode, then the options in
 * pairs, and the first problem ends the parsing.
 */
#include "harvelt_demo/command_line.hpp"

#include <charconv>

namespace harvelt_demo {

namespace {

// A count of 0 to 10 million; larger sets would only fill the disk.
bool parseCount(const std::string& text, uint32_t& out) {
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no sign or leading space and reports overflow; the end check refuses trailing
  // characters, as in "12x".
  if (ec != std::errc() || end != text.data() + text.size() || value > 10'000'000) return false;
  out = value;
  return true;
}

}  // namespace

Command parseCommandLine(const std::vector<std::string>& args) {
  // Guards the reads of args[0] and args[1] below.
  if (args.size() < 2 || args[1].empty()) return UsageError{"missing mode or directory"};
  if (args[0] == "demo") {
    if (args.size() != 2) return UsageError{"demo takes only a directory"};
    return DemoCommand{args[1]};
  }
  if (args[0] != "bench") return UsageError{"unknown mode '" + args[0] + "'"};
  BenchCommand bench{args[1], {}};
  // Options come as name and value; a repeated one overwrites the earlier value.
  for (size_t i = 2; i < args.size(); i += 2) {
    const std::string& option = args[i];
    if (option != "--msgs" && option != "--jam") return UsageError{"unknown option '" + option + "'"};
    if (i + 1 >= args.size()) return UsageError{option + " needs a number"};
    uint32_t& target = option == "--msgs" ? bench.size.msgs : bench.size.jam;
    if (!parseCount(args[i + 1], target))
      return UsageError{option + " needs a number from 0 to 10000000, not '" + args[i + 1] + "'"};
  }
  return bench;
}

}  // namespace harvelt_demo
