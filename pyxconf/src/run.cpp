// The configurator's flow from the welcome pages to the closing page.
#include "pyxconf/run.hpp"

#include <unistd.h>

#include <string>

#include "pyxconf/pages.hpp"
#include "pyxconf/state.hpp"
#include "textui/ui.hpp"

namespace pyxconf {

namespace {

bool blindRequested(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a.find("BLIND") != std::string::npos) return true;
  return false;
}

std::string currentDirectory() {
  std::string dir;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    dir = cwd;
    ::free(cwd);
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

void configure(ConfState& state) {
  welcome(state, welcomePage1());
  welcome(state, welcomePage2());
}

}  // namespace

int runIn(textui::Backend& backend, const std::vector<std::string>& args, const std::string& startDir) {
  textui::Ui ui(backend);
  ConfState state(ui);
  state.blind = blindRequested(args);
  ui.blindSupport = state.blind;
  textui::colour(ui, true);
  state.startDir = startDir;
  int status = 0;
  try {
    configure(state);
  } catch (const RunEnd& end) {
    status = end.status;
  }
  textui::setColour(ui, {7, 0});
  textui::clearScreen(ui);
  textui::present(ui);
  return status;
}

int run(textui::Backend& backend, const std::vector<std::string>& args) {
  return runIn(backend, args, currentDirectory());
}

}  // namespace pyxconf
