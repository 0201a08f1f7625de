// The questionnaire's order and the one write of PYXLET.INI.
#include "pyxconf/questionnaire.hpp"

#include <cstdlib>

#include "pyxconf/conf_screen.hpp"
#include "pyxconf/ini_blocks.hpp"
#include "pyxconf/ini_writer.hpp"
#include "pyxconf/questions.hpp"
#include "pyxconf/quit.hpp"
#include "pyxconf/sections.hpp"

namespace pyxconf {

void runQuestionnaire(ConfState& state) {
  OldIni old;
  if (state.iniBackupMade) {
    platform::Result<OldIni> loaded = OldIni::load(state.iniBackup);
    // abandonConfig restores the files and throws, so the line below is reached only with a loaded
    // file.
    if (!loaded) abandonConfig(state, "Cannot read " + state.iniBackup + "|" + errnoText(loaded.error()));
    old = std::move(*loaded);
  }
  Questionnaire q{state, old, {}};
  if (const char* path = std::getenv("PATH")) q.pathVariable = path;
  q.lines = iniHeader();
  askPersonalData(q);
  askTagLast(q);
  askMsgEditor(q);
  askLoadOriginal(q);
  askOtherEditor(q);
  askPgp(q);
  askRightMargin(q);
  askRunBefore(q);
  askRunAfter(q);
  showRealTime24(q);
  askStuffKeyboard(q);
  askPrinter(q);
  askLogFile(q);
  askBlindSupport(q);
  askColor(q);
  showHighBit(q);
  askSortAddressBook(q);
  askSound(q);
  askShowQuoteRatio(q);
  askReformatStyle(q);
  for (const std::string& l : mainEndAndDefaultSection()) q.write(l);
  editSections(q);

  IniWriter ini(state.iniPath, state.fileOps);
  ini.lines(q.lines);
  if (const std::string error = ini.commit(); !error.empty()) abandonConfig(state, error);
}

}  // namespace pyxconf
