// The quit procedure: the backups go back over the files they saved.
#include "pyxconf/quit.hpp"

#include <string>

#include "platform/files.hpp"
#include "pyxconf/backups.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/information.hpp"

namespace pyxconf {

namespace {

// Restores one backup and adds it to the page in its box; a failure is
// told at once over the page so far, and the backup stays for the user.
void restoreShown(ConfState& state, const std::string& backup, const std::string& target, int top,
                  InformationPage& page) {
  page.boxes.push_back({top, 7, top + 4, 73});
  const std::string error = restoreBackup(backup, target);
  if (!error.empty()) {
    page.lines.push_back({top + 1, 0, "Could not restore " + backup, kBoxText});
    page.lines.push_back({top + 2, 0, "to " + target, kBoxText});
    page.lines.push_back({top + 3, 0, "(the backup is kept)", kBoxText});
    drawInformation(state, page);
    notice(state, error);
    return;
  }
  page.lines.push_back({top + 1, 0, backup, kBoxText});
  page.lines.push_back({top + 2, 0, "is restored to", kBoxText});
  page.lines.push_back({top + 3, 0, target, kBoxText});
}

// Both files as before the run, each restore shown on the page when there
// is one. Each flag is cleared before its restore is tried, so that an
// ending signal during a shown restore does not repeat it.
void putBack(ConfState& state, InformationPage* page) {
  if (state.cfgBackupMade) {
    state.cfgBackupMade = false;
    if (page) restoreShown(state, state.cfgBackup, state.qvCfgPath, 12, *page);
    else restoreBackup(state.cfgBackup, state.qvCfgPath);  // a failure keeps the backup
  }
  if (state.iniBackupMade) {
    state.iniBackupMade = false;
    if (page) restoreShown(state, state.iniBackup, state.iniPath, 18, *page);
    else restoreBackup(state.iniBackup, state.iniPath);
  } else if (state.iniNew) {
    // There was none before the run: whatever stands there now is ours.
    state.iniNew = false;
    (void)platform::deleteFile(state.iniPath);
  }
}

[[noreturn]] void restoreAndEnd(ConfState& state) {
  InformationPage page;
  page.onFrame = false;  // over the screen the quit was asked on
  page.boxes = {{4, 7, 10, 73}};
  page.lines = {{6, 19, "ATTENTION! The configuration is not completed.", kBoxText},
                {8, 24, "Pyxlet might not work properly...", kBoxText}};
  putBack(state, &page);
  showInformation(state, page);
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
  if (!state.complete) putBack(state, nullptr);
}

}  // namespace pyxconf
