#pragma once
// The state of one configurator run, passed by reference through the flow.
#include <string>

#include "platform/atomic_file.hpp"
#include "pyxconf/host_values.hpp"
#include "textui/line_edit.hpp"
#include "textui/ui.hpp"

namespace pyxconf {

// A way out of the run that skips everything after it (Esc at a welcome
// page, the quit procedure): run() ends with this status.
struct RunEnd {
  int status = 0;
};

struct ConfState {
  explicit ConfState(textui::Ui& u) : ui(u) {}

  textui::Ui& ui;
  textui::LineEditRun edit;     // what every field of the run shares
  std::string startDir;         // ends in "/"
  std::string qvCfgPath;        // QV.CFG as confirmed, in its spelling on disk
  std::string qvDir;            // its directory, ending in "/"
  std::string pyxletPath;       // the pyxlet program as confirmed
  std::string iniPath;          // PYXLET.INI beside it
  std::string pyxletDir;        // ending in "/"
  std::string cfgBackup;        // CFG-BAK.nnn, full name
  bool cfgBackupMade = false;
  std::string iniBackup;        // INI-BAK.nnn, full name
  bool iniBackupMade = false;
  bool iniNew = false;          // there was no PYXLET.INI before the run: a new one may go
  bool complete = false;        // the new PYXLET.INI is in place: nothing is undone any more
  bool blind = false;
  HostValues host;              // what QV.CFG told
  // The calls under the rewrite of QV.CFG (tests make one of them fail).
  platform::FileOps fileOps = platform::FileOps::system();
};

// The version shown in the title.
inline constexpr const char* kVersionText = "4.2";

}  // namespace pyxconf
