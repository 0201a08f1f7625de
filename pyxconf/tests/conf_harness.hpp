#pragma once
// The configurator on the headless backend, in a scratch directory of its own.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/testing/temp_dir.hpp"
#include "textui/headless.hpp"

namespace pyxconf::testing {

// A fresh temporary directory, removed at the end.
class ScratchDir {
 public:
  // The directory with a trailing "/".
  std::string dir() const { return temp_.path() + "/"; }
  std::string file(std::string_view name) const { return temp_.file(name); }
  void put(std::string_view name, std::string_view content) const { platform::test::writeFile(file(name), content); }
  std::string read(std::string_view name) const { return platform::test::readFile(file(name)); }
  bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

 private:
  platform::test::TempDir temp_;
};

struct Headless {
  explicit Headless(std::string_view script) : clock(platform::Date{2026, 12, 23, 3}, 0), term(clock, script) {}
  platform::FakeClock clock;
  textui::HeadlessBackend term;
};

}  // namespace pyxconf::testing
