// The configurator's flow from the welcome pages to the closing page.
#include "pyxconf/run.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/temp_sweep.hpp"
#include "pyxconf/backups.hpp"
#include "pyxconf/cancel_script.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/pages.hpp"
#include "pyxconf/questionnaire.hpp"
#include "pyxconf/quit.hpp"
#include "pyxconf/read_host_config.hpp"
#include "pyxconf/state.hpp"
#include "pyxconf/where_is.hpp"
#include "textui/browse.hpp"
#include "textui/ending_signals.hpp"
#include "textui/ui.hpp"

namespace pyxconf {

namespace {

// Takes the user through the whole configuration and returns the exit status. configure fixes the
// order: the files are located, then backed up, then QV.CFG is patched from its backup, and only
// then are the questions asked. ConfState carries the paths and the flags that tell the quit
// procedure what to put back. A quit or a failure arrives in run as RunEnd, a hang-up or
// termination as EndingSignal, and the screen is cleared after both as after a normal end.
constexpr uint8_t kBrowseText = 0x70;  // black on grey

// The word may stand anywhere in an argument, as in "/BLIND", but only in capitals.
bool blindRequested(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a.find("BLIND") != std::string::npos) return true;
  return false;
}

// The result ends with a slash because file names are appended to it directly. If the directory
// cannot be found out, it is "/". The buffer from getcwd was allocated for the caller and has to
// be freed.
std::string currentDirectory() {
  std::string dir;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    dir = cwd;
    std::free(cwd);
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Keeps the slash: "/qv/QV.CFG" gives "/qv/", and a bare file name gives "./".
std::string directoryOf(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

void introduction(ConfState& state) {
  const std::string doc = state.startDir + "PYX-CONF.DOC";
  // The document is optional; without it the run goes straight on to the welcome pages.
  if (!platform::isFile(doc)) return;
  drawFrame(state);
  textui::BrowseView view;
  view.area = {5, 4, 23, 76};
  view.textAttr = kBrowseText;
  view.behind = [&state](textui::Ui&) { drawFrame(state); };
  (void)textui::browse(state.ui, doc, view);
}

void locateFiles(ConfState& state, const RunOptions& options) {
  drawFrame(state);
  state.qvCfgPath = askWhereIs(state, {4, "QV.CFG", true}, defaultQvCfg(state.startDir));
  state.qvDir = directoryOf(state.qvCfgPath);
  state.pyxletPath = askWhereIs(state, {5, "pyxlet", false, true}, defaultPyxlet(state.startDir, options.programDir));
  state.pyxletDir = directoryOf(state.pyxletPath);
  // PYXLET.INI is placed beside the program, so pyxletDir has to be known first.
  state.iniPath = platform::resolveForCreate(state.pyxletDir + "PYXLET.INI");
  // What killed runs left of their rewrites beside QV.CFG and PYXLET.INI.
  platform::sweepRewriteTemps({state.qvDir, state.pyxletDir});
}

void makeBackups(ConfState& state) {
  BackupResult cfg = makeBackup(state.qvCfgPath, state.qvDir, "CFG-BAK.");
  if (!cfg.error.empty()) abandonConfig(state, cfg.error);
  state.cfgBackup = cfg.name;
  // Set only once the backup exists, since from here on a quit or failure copies it back over
  // QV.CFG.
  state.cfgBackupMade = true;
  textui::printAt(state.ui, 6, 5, "Backup QV.CFG to :    " + state.cfgBackup, kPageText);
  if (platform::isFile(state.iniPath)) {
    BackupResult ini = makeBackup(state.iniPath, state.pyxletDir, "INI-BAK.");
    // At this point neither iniBackupMade nor iniNew is set, so giving up restores QV.CFG and
    // leaves the existing PYXLET.INI alone.
    if (!ini.error.empty()) abandonConfig(state, ini.error);
    state.iniBackup = ini.name;
    state.iniBackupMade = true;
    textui::printAt(state.ui, 7, 5, "Backup PYXLET.INI to: " + state.iniBackup, kPageText);
  } else {
    // Tells the quit procedure to delete PYXLET.INI, as there is no earlier one to restore.
    state.iniNew = true;
    textui::printAt(state.ui, 7, 27, "Creating new PYXLET.INI configuration file.", kPageText);
  }
  textui::present(state.ui);
}

void closing(ConfState& state) {
  showPage(state, closingPage());
  textui::BrowseView view;
  view.area = {1, 1, textui::Screen::kMaxRows, 80};
  view.textAttr = kBrowseText;
  // The configuration is already complete here, so a file that cannot be shown brings only a
  // message and does not undo anything.
  if (const platform::Status shown = textui::browse(state.ui, state.iniPath, view); !shown)
    notice(state, "Cannot show " + state.iniPath + "|" + errnoText(shown.error()));
}

void configure(ConfState& state, const RunOptions& options) {
  introduction(state);
  welcome(state, welcomePage1());
  welcome(state, welcomePage2());
  locateFiles(state, options);
  makeBackups(state);
  readHostConfig(state);
  if (!options.questionnaire)
    abandonConfig(state, "The questions for PYXLET.INI are not part of this version yet.|"
                         "QV.CFG and PYXLET.INI are put back as they were.");
  options.questionnaire(state);
  // Set as soon as the questionnaire has written the INI file: a termination during the pages that
  // follow then keeps the new files.
  state.complete = true;
  drawFrame(state);
  offerCancelScript(state);
  closing(state);
}

}  // namespace

int run(textui::Backend& backend, const std::vector<std::string>& args, const RunOptions& options) {
  textui::WatchedBackend watched(backend);
  textui::Ui ui(watched);
  ConfState state(ui);
  state.blind = blindRequested(args);
  ui.blindSupport = state.blind;
  textui::colour(ui, true);
  state.startDir = options.startDir;
  state.fileOps = options.fileOps;
  int status = 0;
  try {
    configure(state, options);
  } catch (const RunEnd& end) {
    // Whoever threw RunEnd has already dealt with the files, so only the status is left to take
    // over.
    status = end.status;
  } catch (const textui::EndingSignal&) {
    // A hang-up or termination: the files as before the run, without a word
    // (the terminal may be gone).
    putBackSilently(state);
    status = 1;
  }
  textui::setColour(ui, {7, 0});
  textui::clearScreen(ui);
  textui::present(ui);
  return status;
}

// The ordinary start: the current directory, the program's own directory and the real
// questionnaire are filled in here, while the other overload lets the caller choose them.
int run(textui::Backend& backend, const std::vector<std::string>& args) {
  return run(backend, args, {currentDirectory(), platform::programDirectory(), runQuestionnaire});
}

}  // namespace pyxconf
