#pragma once
// PYX-CONF's run: the whole configuration on one backend.
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_file.hpp"
#include "textui/backend.hpp"

namespace pyxconf {

struct ConfState;

struct RunOptions {
  std::string startDir;    // ends in "/": where PYX-CONF.DOC and the defaults are looked for
  std::string programDir;  // ends in "/": this program's directory ("" for none)
  // The questions that write PYXLET.INI (the section blocks included):
  // runQuestionnaire, or a stand-in in tests. Without them the run says so
  // and puts everything back.
  std::function<void(ConfState&)> questionnaire;
  // The calls under the rewrites of QV.CFG and PYXLET.INI (tests make one fail).
  platform::FileOps fileOps = platform::FileOps::system();
};

// The configuration from the welcome pages to the closing page. Returns the
// exit status: 0 finished or stopped before anything changed, 1 quit
// half-way or failed (the files restored).
int run(textui::Backend& backend, const std::vector<std::string>& args, const RunOptions& options);

// The same in the current directory, with the questionnaire.
int run(textui::Backend& backend, const std::vector<std::string>& args);

}  // namespace pyxconf
