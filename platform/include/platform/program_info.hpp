#pragma once
// The suite's version, and the two options that every program and tool
// answers before it does anything else: --help and --version.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The suite's one version number ("0.1.0"), set by the build.
std::string_view suiteVersion();

// What --version prints: "harvelt (PYXLET suite) 0.1.0" and a line end.
std::string versionText(std::string_view program);

// Looks at the first argument (program name not included): "--version"
// prints versionText, "--help" prints the usage; either gives exit status 0.
// Anything else, or "--help" with an empty usage (a program that shows its
// own), gives nothing and the program runs as usual.
std::optional<int> answerInfoOption(const std::vector<std::string>& args, std::string_view program,
                                    std::string_view usage, std::ostream& out);

}  // namespace platform
