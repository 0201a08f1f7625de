/*
 * Connects the address book functions to the state of a run: it supplies file names, settings,
 * file operations and a console, and passes errors to runtimeError. Syncing, sorting and lookup
 * are separate entry points. Sync and sort each make their marker from the same marker file, so
 * what one records there the other can see.
 */
#include "pyxlet/address/address_run.hpp"

#include "platform/change_marker.hpp"
#include "platform/path.hpp"
#include "pyxlet/address/address_book.hpp"
#include "pyxlet/programs/editor_charset.hpp"
#include "pyxlet/tags/tag_line_rules.hpp"
#include "pyxlet/address/address_dialog.hpp"
#include "pyxlet/address/address_internet.hpp"
#include "pyxlet/address/address_lookup.hpp"

namespace pyxlet {

namespace {

// The returned function refers to state, so it must not outlive the run.
ConsoleLine consoleOf(RunState& state) {
  return [&state](std::string_view line) { printConsoleLine(state.ui, line); };
}

std::string internetBook(const RunState& state) {
  return platform::joinPath(state.programDirectory, intbook::kFileName);
}

}  // namespace

bool syncAddressBooks(RunState& state) {
  TraceGuard guard(state.trace, "SyncAddress");
  platform::ChangeMarker marker(state.changeMarkerFile());
  const SyncResult result =
      syncInternetBook(internetBook(state), kAddressBook, marker, consoleOf(state), state.env.fileOps);
  if (result.error != 0) runtimeError(state, result.error);
  // Tells whether a name was written into the address book, not whether the sync succeeded.
  return result.bookChanged;
}

void autoSortAddressBook(RunState& state, bool syncChangedBook) {
  platform::ChangeMarker marker(state.changeMarkerFile());
  if (autoSortWanted(state.settings.general.sortAddressBook, syncChangedBook, marker, kAddressBook))
    sortAddressBook(state);
}

void sortAddressBook(RunState& state) {
  TraceGuard guard(state.trace, "SortAddress");
  platform::ChangeMarker marker(state.changeMarkerFile());
  SortOptions options;
  options.onSurname = state.settings.general.sortOnSurname;
  // The options hold only a pointer, so marker must live until sortAddress has returned.
  options.marker = &marker;
  options.console = consoleOf(state);
  options.ops = state.env.fileOps;
  const SortResult result = sortAddress(kAddressBook, options);
  if (result.status == SortStatus::Failed) runtimeError(state, result.error);
}

void lookUpInternetAddressee(RunState& state, std::string_view address, MessageData& data) {
  LookupFiles files;
  files.book = std::string(kAddressBook);
  files.internetBook = internetBook(state);
  files.originalMessage = std::string(kOriginalCopy);
  textui::LineEditRun run;
  applyLineRules(run, state.settings.general.rightMargin);
  run.unknownCharacter = unknownCharacter(state.settings.general.highBit);
  // Needs both the setting and a colour display.
  run.colourChart = state.settings.general.colour && textui::isColourDisplay(state.ui);
  LookupOutcome out = lookUpAddressee(state.ui, run, files, address, consoleOf(state));
  if (out.error != 0) runtimeError(state, out.error);
  // The names are moved out, so out must not be read for them afterwards.
  data.addressee = std::move(out.names.addressee);
  data.firstName = std::move(out.names.first);
  data.lastName = std::move(out.names.last);
}

}  // namespace pyxlet
