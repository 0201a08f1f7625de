// The quit procedure: the backups go back over the files they saved.
#include "pyxconf/quit.hpp"

#include <string>

#include "platform/files.hpp"
#include "pyxconf/backups.hpp"
#include "pyxconf/conf_screen.hpp"
#include "textui/keys.hpp"

namespace pyxconf {

namespace {

// Restores one backup and shows it in its box; a failure is shown instead
// and the backup stays for the user.
void restoreShown(ConfState& state, const std::string& backup, const std::string& target, int top) {
  drawBox(state, {top, 7, top + 4, 73});
  const std::string error = restoreBackup(backup, target);
  if (!error.empty()) {
    printCentred(state, top + 1, "Could not restore " + backup, kBoxText);
    printCentred(state, top + 2, "to " + target, kBoxText);
    printCentred(state, top + 3, "(the backup is kept)", kBoxText);
    notice(state, error);
    return;
  }
  printCentred(state, top + 1, backup, kBoxText);
  printCentred(state, top + 2, "is restored to", kBoxText);
  printCentred(state, top + 3, target, kBoxText);
}

// Both files as before the run. Each flag is cleared before its restore is
// tried, so that an ending signal during a shown restore does not repeat it.
void putBack(ConfState& state, bool shown) {
  if (state.cfgBackupMade) {
    state.cfgBackupMade = false;
    if (shown) restoreShown(state, state.cfgBackup, state.qvCfgPath, 12);
    else restoreBackup(state.cfgBackup, state.qvCfgPath);  // a failure keeps the backup
  }
  if (state.iniBackupMade) {
    state.iniBackupMade = false;
    if (shown) restoreShown(state, state.iniBackup, state.iniPath, 18);
    else restoreBackup(state.iniBackup, state.iniPath);
  } else if (state.iniNew) {
    // There was none before the run: whatever stands there now is ours.
    state.iniNew = false;
    (void)platform::deleteFile(state.iniPath);
  }
}

[[noreturn]] void restoreAndEnd(ConfState& state) {
  textui::Ui& ui = state.ui;
  drawBox(state, {4, 7, 10, 73});
  textui::printAt(ui, 6, 19, "ATTENTION! The configuration is not completed.", kBoxText);
  textui::printAt(ui, 8, 24, "Pyxlet might not work properly...", kBoxText);
  putBack(state, true);
  textui::showCursor(ui, false);
  textui::waitKey(ui);
  throw RunEnd{1};
}

}  // namespace

void quitConfig(ConfState& state) {
  const int key = notice(state, "Do you really want to quit the program? (Y/N)");
  if (key != 'Y' && key != 'y') return;
  restoreAndEnd(state);
}

void abandonConfig(ConfState& state, std::string_view failure) {
  textui::beep(state.ui);
  notice(state, failure);
  restoreAndEnd(state);
}

void putBackSilently(ConfState& state) {
  if (!state.complete) putBack(state, false);
}

}  // namespace pyxconf
