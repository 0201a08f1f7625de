#pragma once
// The configurator on the headless backend, in a scratch directory of its own.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "textui/headless.hpp"

namespace pyxconf::testing {

// A fresh directory under the system's temporary one, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pyxconf-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The directory with a trailing "/".
  std::string dir() const { return path_ + "/"; }
  std::string file(std::string_view name) const { return dir() + std::string(name); }
  void put(std::string_view name, std::string_view content) const {
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream(file(name), std::ios::binary) << content;
  }
  std::string read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

 private:
  std::string path_;
};

struct Headless {
  explicit Headless(std::string_view script) : clock(platform::Date{2026, 12, 23, 3}, 0), term(clock, script) {}
  platform::FakeClock clock;
  textui::HeadlessBackend term;
};

}  // namespace pyxconf::testing
