#include "pyxlet/run/startup.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/change_marker.hpp"
#include "platform/dos_error.hpp"
#include "platform/files.hpp"
#include "platform/path.hpp"
#include "platform/runtime_error.hpp"
#include "platform/text.hpp"
#include "pyxlet/address/address_run.hpp"
#include "pyxlet/run/command_switch.hpp"
#include "pyxlet/run/ends.hpp"
#include "pyxlet/help/help.hpp"
#include "pyxlet/run/leftover_sweep.hpp"
#include "pyxlet/run/pipeline.hpp"
#include "pyxlet/run/safety_copy.hpp"
#include "pyxlet/settings/settings_read.hpp"
#include "pyxlet/settings/settings_validate.hpp"
#include "pyxlet/programs/shell.hpp"
#include "textui/boxes.hpp"
#include "textui/browse.hpp"
#include "textui/dialog.hpp"
#include "textui/dir_box.hpp"

namespace pyxlet {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void say(RunState& state, std::string_view text) {
  textui::message(state.ui, text, textui::MessageMode::pressAnyKey(), true);
}

void showHelp(RunState& state) {
  HelpOptions options;
  options.fileName = state.helpFile;
  options.colourSetting = state.settings.general.colour;
  options.printer = state.settings.general.printer;
  help(state.ui, options, kHelpMain);
}

[[noreturn]] void logMode(RunState& state) {
  const std::string& log = state.settings.general.logFile;
  if (!log.empty() && platform::isFile(log)) {
    textui::BrowseView view;
    view.area = {1, 1, 25, 80};
    view.textAttr = 112;
    view.titlePos = 0;
    if (const platform::Status shown = textui::browse(state.ui, log, view); !shown)
      throw platform::RuntimeError{platform::dosErrorFromErrno(shown.error()), state.trace.text()};
  } else {
    say(state, log + " not found.");
  }
  state.stuffKeyboard = false;
  cancel(state);
}

bool refusedChoice(std::string_view name) {
  const std::string upper = platform::upperAscii(name);
  return contains(upper, ".EXE") || contains(upper, ".COM") || contains(upper, "PYXLET.HLP");
}

// The screen under the directory box of other-file mode: seen alone while
// the directory is read, and painted again under the box after a resize.
void drawLoading(textui::Ui& ui) {
  textui::drawBackground(ui);
  textui::bigBox(ui, {11, 30, 13, 50}, ui.scheme.panelBack);
  textui::printAt(ui, 12, 35, " LOADING...", {ui.scheme.panelText, ui.scheme.panelBack});
}

[[noreturn]] void otherFileMode(RunState& state) {
  textui::Ui& ui = state.ui;
  if (state.commandText.empty()) {
    drawLoading(ui);
    textui::present(ui);  // seen while the directory is read
    textui::DirBoxOptions options;
    options.drawUnder = drawLoading;
    options.refuses = [&state](textui::Ui&, const std::string& choice) {
      if (!refusedChoice(choice)) return false;
      say(state, "You tried to load:|" + choice + "|This file is not a text file...");
      return true;
    };
    std::string choice = "*.*";
    textui::dir(ui, choice, state.programDirectory, options);
    if (choice.empty()) normalEnd(state);
    state.commandText = choice;
  }
  if (platform::isFile(state.commandText)) {
    state.shellCommand = otherFileCommand(state.settings, state.commandText);
    shell2Editor(state);
  } else {
    say(state, state.commandText + " not found.");
  }
  normalEnd(state);
}

constexpr std::string_view kDirectoryBusy =
    "PYXLET is already running in this directory.|Finish that reply first, then start this one again.";

// The tool modes neither process a reply nor take the directory's lock: a
// "/SORT" among the programs after a reply must still run.
bool toolRun(std::string_view commandText) {
  bool steal = false;
  const std::string text = reduceCommandText(commandText, steal);
  return hasSwitch(text, "/SORT") || hasSwitch(text, "/HELP") || hasSwitch(text, "/LOG");
}

// Two runs in one mail directory would mix their replies and delete each
// other's PYXLET.CAN: a run that may process a reply holds the directory's
// lock until it ends, and a second one says so and ends before it touches
// any file. Where the file system gives no lock at all, the run goes on.
void lockMailDirectory(RunState& state) {
  if (toolRun(state.commandText)) return;
  state.directoryLock = platform::DirectoryLock::tryLock(".");
  if (state.directoryLock.outcome() != platform::DirectoryLock::Outcome::Busy) return;
  textui::beep(state.ui);
  say(state, kDirectoryBusy);
  refusedEnd(state);
}

}  // namespace

std::string reduceCommandText(std::string_view text, bool& steal) {
  std::string upper = platform::upperAscii(text);
  if (hasSwitch(upper, "/STEAL")) {
    steal = true;
    upper = "QV.MSG";
  }
  if (contains(upper, "QUORV.MSG")) return "QUORV.MSG";
  if (contains(upper, "QV.MSG")) return "QV.MSG";
  return std::string(platform::trim(upper));
}

void parseCmd(RunState& state) {
  TraceGuard guard(state.trace, "ParseCmd");
  state.commandText = reduceCommandText(state.commandText, state.steal);
  // The message being read comes as CURRENT.MSG; it takes QV.MSG's place by
  // a rename over it, so QV.MSG is never missing.
  if (state.steal && platform::isFile("CURRENT.MSG"))
    raiseOnFailure(state, platform::renameFile("CURRENT.MSG", platform::resolveForCreate("QV.MSG")));
}

void cleanSemaphore(RunState& state) {
  raiseOnFailure(state, platform::deleteFile(kCancelFile));
}

void chkFile(RunState& state) {
  TraceGuard guard(state.trace, "ChkFile");
  state.commandText = platform::upperAscii(platform::trim(state.commandText));
  if (!state.commandText.empty() && !platform::isFile(state.commandText)) {
    textui::beep(state.ui);
    say(state, "File " + state.commandText + " not found!");
    raiseOnFailure(state, platform::deleteFile(kOriginalCopy));
    earlyEnd(state);
  }
  if (state.commandText == "QV.MSG") {
    const bool bookChanged = syncAddressBooks(state);
    autoSortAddressBook(state, bookChanged);
  }
}

void readIniFlow(RunState& state) {
  TraceGuard guard(state.trace, "ReadINI");
  textui::Ui& ui = state.ui;
  platform::ChangeMarker marker(state.changeMarkerFile());
  // The notice stays up while the settings are read, and the screen under it
  // comes back however the reading ends.
  std::optional<textui::ScreenScope> underNotice;
  CacheNotice notice = [&](std::string_view text) {
    if (!underNotice) underNotice.emplace(ui);
    textui::message(ui, text, textui::MessageMode::showNoWait(), false);
  };
  ReadIniResult result =
      readIni({state.programDirectory, state.commandText, state.env.defaultCharset}, marker, notice);
  underNotice.reset();
  if (result.error != 0)
    throw platform::RuntimeError{platform::dosErrorFromErrno(result.error), state.trace.text()};
  state.settings = std::move(result.settings);
  if (state.settings.sections.empty()) state.settings.sections.push_back(simpleSection(std::nullopt));
  state.settingsRead = true;
  state.stuffKeyboard = state.settings.general.stuffKeyboard;
  // The settings' own messages are message boxes like every other.
  state.ui.blindSupport = state.settings.general.blindSupport;

  for (const SettingsMessage& m : result.messages) {
    if (m.effect != MessageEffect::GoesOn) textui::beep(ui);
    say(state, m.text);
    if (m.effect == MessageEffect::EndsProgram) {
      showHelp(state);
      normalEnd(state);
    }
    if (m.effect == MessageEffect::Cancels) {
      showHelp(state);
      cancel(state);
    }
  }
  if (errorFlagSet(result.messages)) {
    say(state, settings_text::kCorrectFirst);
    runOwnCommand(state, correctionCommand(state.settings, state.iniFile));
    cancel(state);
  }
}

void colourFromSettings(RunState& state) {
  textui::colour(state.ui, state.settings.general.colour);
  state.ui.soundOff = !state.settings.general.sound;
}

void main1(RunState& state, std::string_view commandTail) {
  state.startTime = state.ui.term.clock().hundredths();
  state.commandText = platform::upperAscii(commandTail);
  TraceGuard guard(state.trace, "Main1");
  // The screen has the terminal's rows already (25 to 60).
  textui::showCursor(state.ui, false);
  lockMailDirectory(state);
  cleanSemaphore(state);
  state.programDirectory = state.env.programDirectory;
  state.helpFile = helpFileName(state.programDirectory);
  state.iniFile = iniFileName(state.programDirectory);
  if (textui::isColourDisplay(state.ui)) textui::setBlink(state.ui, false);
  parseCmd(state);
  readIniFlow(state);
  colourFromSettings(state);
  // What killed runs left in the directories a run writes to.
  sweepLeftovers(state.settings, state.programDirectory);

  const std::string& text = state.commandText;
  if (hasSwitch(text, "/SORT")) {
    sortAddressBook(state);
    state.stuffKeyboard = false;
    cancel(state);
  }
  if (hasSwitch(text, "/HELP")) {
    showHelp(state);
    state.stuffKeyboard = false;
    cancel(state);
  }
  if (hasSwitch(text, "/LOG")) logMode(state);
  chkFile(state);

  if (const std::string& named = state.settings.general.messageFileName; !named.empty()) {
    state.commandText = named;
    if (!platform::isFile(named)) {
      say(state, named + " not found.");
      normalEnd(state);
    }
  } else if (!contains(text, "QV.MSG") && !contains(text, "QUORV.MSG")) {
    otherFileMode(state);
  }

  // The safety copy that every cancel puts back, made before any stage.
  makeSafetyCopy(state);
  state.shellCommand = editorCommand(state.settings, state.messageFile());
  replyPipeline(state);
}

}  // namespace pyxlet
