#pragma once
// The generator's command line:
//   harvelt-demo demo DIR
//   harvelt-demo bench DIR [--msgs N] [--jam N]
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "harvelt_demo/bench_set.hpp"

namespace harvelt_demo {

struct DemoCommand {
  std::filesystem::path dir;
};
struct BenchCommand {
  std::filesystem::path dir;
  BenchSize size;
};
struct UsageError {
  std::string message;
};

using Command = std::variant<DemoCommand, BenchCommand, UsageError>;

Command parseCommandLine(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "usage: harvelt-demo demo DIR\n"
    "       harvelt-demo bench DIR [--msgs N] [--jam N]\n";

}  // namespace harvelt_demo
