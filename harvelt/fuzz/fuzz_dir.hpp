#pragma once
// One temporary directory for all iterations of a fuzz target, so an
// iteration costs a few file writes and no directory churn; and the run
// state that the scanning targets share.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../tests/recording_console.hpp"
#include "harvelt/run_state.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"

namespace harvelt::fuzzing {

inline const std::string& fuzzDir() {
  // Never freed: the clean-up at exit still needs the name.
  static const std::string* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "harvelt-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* name = new std::string(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(fuzzDir(), ec);
    });
    return name;
  }();
  return *dir;
}

inline std::string fuzzPath(std::string_view name) { return fuzzDir() + "/" + std::string(name); }

inline void putFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

inline std::string getFile(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// One scan's run state on a recording console, with OUT.TAG of the fuzz
// directory open as its output file.
struct ScanRun {
  testing::RecordingConsole console;
  platform::FakeClock clock{{}, 0};
  RunState state{console, clock};

  ScanRun() {
    state.outputName = fuzzPath("OUT.TAG");
    state.output = platform::File::create(state.outputName);
    if (!state.output) std::abort();
  }
  // Closes the output file and returns what was written to it.
  std::string output() {
    state.output.reset();
    return getFile(state.outputName);
  }
};

}  // namespace harvelt::fuzzing
