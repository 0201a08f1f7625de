#pragma once
// Small builders for help viewer tests: a temporary folder, help files made
// from topic lists, and a headless viewer session.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/testing/files.hpp"
#include "platform/testing/temp_dir.hpp"
#include "pyxlet/help/help.hpp"
#include "pyxlet/help_format.hpp"
#include "pyxlet/help/help_view.hpp"
#include "textui/frame_search.hpp"
#include "textui/headless.hpp"
#include "textui/ui.hpp"

namespace pyxlet::testing {

using platform::test::readFile;
using platform::test::TempDir;
using platform::test::writeFile;

// Lines "NAME line 1" .. "NAME line n".
inline std::vector<std::string> numberedLines(const std::string& name, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(name + " line " + std::to_string(i));
  return lines;
}

inline std::string helpFileBytes(const std::vector<helpfmt::Topic>& topics) {
  std::string error;
  auto bytes = helpfmt::buildHelpFile(topics, error);
  return bytes ? *bytes : std::string();
}

// One viewer session on a headless terminal: script the keys, run, inspect.
struct HelpSession {
  explicit HelpSession(const std::string& script, textui::HeadlessConfig config = {})
      : clock(platform::Date{2026, 12, 22, 2}, 8 * 360000),
        backend(clock, script, config),
        ui(backend) {}

  void run(const HelpOptions& options, int start = kHelpMain) {
    help(ui, options, start, &end);
  }
  // True when some frame shown during the session holds the text.
  bool shown(const std::string& text) const {
    return textui::everShowed(backend, text);
  }

  platform::FakeClock clock;
  textui::HeadlessBackend backend;
  textui::Ui ui;
  HelpView end;
};

}  // namespace pyxlet::testing
