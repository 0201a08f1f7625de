/*
 * Answers --version or --help when it is the first argument; 0 means the text went to out, nullopt
 * that nothing was written.
 */
#include "platform/program_info.hpp"

#include "pyx_version.hpp"

namespace platform {

std::string_view suiteVersion() { return PYX_SUITE_VERSION; }

std::string versionText(std::string_view program) {
  return std::string(program) + " (PYXLET suite) " + std::string(suiteVersion()) + "\n";
}

std::optional<int> answerInfoOption(const std::vector<std::string>& args, std::string_view program,
                                    std::string_view usage, std::ostream& out) {
  if (args.empty()) return std::nullopt;
  if (args[0] == "--version") {
    out << versionText(program);
    return 0;
  }
  // Without a usage text --help yields nullopt, and back() below never meets an empty view.
  if (args[0] == "--help" && !usage.empty()) {
    out << usage;
    if (usage.back() != '\n') out << '\n';
    return 0;
  }
  return std::nullopt;
}

}  // namespace platform
