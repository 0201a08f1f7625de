#pragma once
// The configurator on the headless backend: scratch directories, and its
// screens driven by scripted keys.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.hpp"
#include "platform/testing/temp_dir.hpp"
#include "pyxconf/question.hpp"
#include "pyxconf/state.hpp"
#include "textui/headless.hpp"
#include "textui/ui.hpp"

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
  explicit Headless(std::string_view script, textui::HeadlessConfig config = {})
      : clock(platform::Date{2026, 12, 23, 3}, 0), term(clock, script, config) {}
  platform::FakeClock clock;
  textui::HeadlessBackend term;
};

// Whether any frame shown so far holds the text.
inline bool everShowed(const textui::HeadlessBackend& term, std::string_view text) {
  for (const textui::Frame& f : term.frames())
    for (const std::string& row : f.text)
      if (row.find(text) != std::string::npos) return true;
  return false;
}

// One screen of the configurator on its own: a run's state on a colour
// screen, the questionnaire with the old PYXLET.INI's text and the values
// QV.CFG gave.
struct Session {
  explicit Session(std::string_view script, std::string_view oldIni = {}, HostValues host = {})
      : h(script), ui(h.term), state(ui), old(oldIni), q{state, old, {}} {
    textui::colour(ui, true);
    state.iniPath = "/home/joe/pyx/PYXLET.INI";
    state.host = std::move(host);
  }
  bool showed(std::string_view text) const { return everShowed(h.term, text); }

  Headless h;
  textui::Ui ui;
  ConfState state;
  OldIni old;
  Questionnaire q;
};

}  // namespace pyxconf::testing
