// harvelt-demo: writes the README demo or the benchmark data set.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "harvelt_demo/bench_set.hpp"
#include "harvelt_demo/command_line.hpp"
#include "harvelt_demo/demo_set.hpp"
#include "platform/program_info.hpp"

int main(int argc, char** argv) {
  using namespace harvelt_demo;
  // Drops the program name, so the mode is args[0] and the directory args[1].
  std::vector<std::string> args(argv + 1, argv + argc);
  // Must come before parsing, which would reject a lone information option as a missing directory.
  if (auto code = platform::answerInfoOption(args, "harvelt-demo", kUsage, std::cout)) return *code;
  Command command = parseCommandLine(args);
  if (auto* error = std::get_if<UsageError>(&command)) {
    std::fprintf(stderr, "harvelt-demo: %s\n%s", error->message.c_str(), kUsage);
    // Exit status 2 means a bad command line; 1 means that writing failed.
    return 2;
  }
  try {
    if (auto* demo = std::get_if<DemoCommand>(&command)) {
      writeDemo(demo->dir);
    } else {
      // parseCommandLine yields three kinds of result and two are handled above, so this get
      // cannot throw.
      const auto& bench = std::get<BenchCommand>(command);
      writeBench(bench.dir, bench.size);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "harvelt-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
