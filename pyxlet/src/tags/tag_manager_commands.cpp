#include <algorithm>
#include <functional>
#include <string>

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "pyxlet/text/macros.hpp"
#include "pyxlet/programs/shell.hpp"
#include "pyxlet/tags/tag_manager_edit.hpp"
#include "pyxlet/tags/tag_manager_page.hpp"
#include "tag_manager_view.hpp"
#include "textui/boxes.hpp"
#include "textui/dialog.hpp"
#include "textui/key_table.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"

namespace pyxlet::tag_manager {
namespace {

namespace key = textui::key;
using textui::Colours;

constexpr int kEditLimit = 1024;
constexpr std::string_view kStealHelp = "Press [\x18][\x19] to browse through the message. [Enter] to steal.";
constexpr std::string_view kNotThere =
    "This Tag Line is no longer where it was in the file.|Nothing was changed; the page is read again.";

Colours highlight(const View& view) { return view.colourScheme ? Colours{0, 11} : Colours{7, 0}; }

int ask(Session& s, std::string_view question) {
  return textui::message(s.state.ui, question, textui::MessageMode::anyKey(), true);
}

void redrawQuotedRow(Session& s) {
  drawQuoted(s.state.ui, s.state);
  drawTitle(s.state.ui, s.state, s.view);
}

// Rows 1 to 5 as the manager draws them: after the quoted tag line was
// emptied the title moves from row 1 to row 3, and row 1 is frame again.
void redrawTop(Session& s) {
  textui::frame(s.state.ui, textui::Rect{1, 3, 5, 78}, 7, "", "");
  redrawQuotedRow(s);
}

void pauseTwoSeconds(textui::Ui& ui) { textui::pause(ui, 2.0); }

// The screens of the field on row 3 (Ins, S and E) are dialogs whose keys
// are those that ended the edit of the field.
enum class FieldAction { Edit, Take, Drop, Previous, Next, Chart };
using FieldKeys = textui::KeyTable<FieldAction>;

// Ins: any other key that ends the edit takes the line.
constexpr textui::KeyBinding<FieldAction> kAddKeys[] = {
    {{key::wait(key::Up), key::wait(key::Down)}, FieldAction::Edit},
    {{key::Esc}, FieldAction::Drop},
};
// E: any other key goes back to the field.
constexpr textui::KeyBinding<FieldAction> kEditKeys[] = {
    {{key::Enter}, FieldAction::Take},
    {{key::Esc}, FieldAction::Drop},
};
// S: the title on row 1 is the legend of these keys.
constexpr textui::KeyBinding<FieldAction> kStealKeys[] = {
    {{key::Enter}, FieldAction::Take, {" Edit Tag Line. [Enter]-Save.  ", 1, 7}},
    {{key::Esc}, FieldAction::Drop},
    {{key::wait(key::Up), key::wait(key::PgUp)}, FieldAction::Previous, {"[\x18]", 1, 38}},
    {{key::wait(key::Down), key::wait(key::PgDn)}, FieldAction::Next, {"[\x19]-Browse  ", 1, 41}},
    // Ctrl+A is the field's own key: it opens the character chart.
    {{}, FieldAction::Chart, {"[CtrlA]-High Ascii ", 1, 53}},
};

struct FieldScreen {
  FieldKeys keys;
  FieldAction otherKeys = FieldAction::Edit;  // an ending key the table does not hold
  // Ins: the field stands shaded until the first key, which the edit then takes.
  bool shadedUntilFirstKey = false;
  std::function<void(textui::Ui&)> draw;       // what the screen puts over the manager's
  std::function<void(FieldAction)> browse;     // Previous and Next
};

struct FieldEnd {
  int key = 0;
  FieldAction action = FieldAction::Drop;
};

// Edits text in the field of row 3 until a key takes or drops it. A resize
// paints the manager again with the screen over it.
FieldEnd runField(Session& s, std::string& text, const FieldScreen& screen) {
  bool drawn = false;
  const auto paint = [&](textui::Ui& ui) {
    if (drawn) drawAll(ui, s.state, s.view);
    drawn = true;
    screen.draw(ui);
  };
  textui::LineEditField field{kQuotedRow, kQuotedCol, kEntryWidth, kEditLimit, 0, 7,
                              textui::edit_option::kKeepLeading};
  field.repaint = paint;
  bool shaded = screen.shadedUntilFirstKey;
  textui::Dialog<FieldEnd> dialog;
  dialog.draw = paint;
  dialog.read = [&](textui::Ui& ui) {
    if (shaded) {
      const int first = textui::dialogWait(ui, textui::KeyCoding::Wait, textui::WaitContext::None, {});
      if (first == key::kResized) return first;
      shaded = false;
      ui.typeAhead.push_front(first);
    }
    const int k = textui::lineEdit(ui, s.edit, field, text);
    textui::showCursor(ui, false);
    return k;
  };
  dialog.onKey = [&](textui::Ui&, int k) {
    const auto* binding = textui::findBinding(screen.keys, k);
    const FieldAction action = binding ? binding->action : screen.otherKeys;
    if (action == FieldAction::Take || action == FieldAction::Drop)
      return textui::Outcome<FieldEnd>::leave(FieldEnd{k, action});
    if ((action == FieldAction::Previous || action == FieldAction::Next) && screen.browse) screen.browse(action);
    return textui::Outcome<FieldEnd>::stay();
  };
  return textui::runDialog(s.state.ui, dialog);
}

// The duplicate check and append with their messages on row 3; the
// appended entry, or nothing.
std::optional<TagEntry> checkAdd(Session& s, const std::string& text) {
  TraceGuard trace(s.state.trace, "ChkAdd");
  textui::Ui& ui = s.state.ui;
  textui::fillRect(ui, textui::Rect{kQuotedRow, 6, kQuotedRow, 75}, ' ', kText);
  textui::printAt(ui, kQuotedRow, 27, "Checking for duplicates...", kText);
  const AddOutcome outcome = checkAndAdd(s.view.tagFile, text, [&ui](int cells) { drawBar(ui, cells, '\xDE'); },
                                         s.state.env.fileOps);
  std::optional<TagEntry> added;
  switch (outcome.result) {
    case AddResult::Failed:
      redrawQuotedRow(s);
      runtimeError(s.state, outcome.error);
    case AddResult::Duplicate:
      textui::fillRect(ui, textui::Rect{kQuotedRow, 6, kQuotedRow, 75}, ' ', kText);
      textui::printAt(ui, kQuotedRow, 27, "This Tag Line is already present...", kText);
      if (s.state.settings.general.sound) textui::beep(ui);
      pauseTwoSeconds(ui);
      s.state.message.quotedTag.clear();
      break;
    case AddResult::Added:
      added = outcome.entry;
      if (s.view.restStart == 1) readTopPage(s);
      textui::fillRect(ui, textui::Rect{kQuotedRow, 6, kQuotedRow, 75}, ' ', kText);
      textui::printAt(ui, kQuotedRow, 29, "Tag Line added to file.", kText);
      pauseTwoSeconds(ui);
      break;
  }
  redrawTop(s);
  drawLegend(ui, s.state, s.view);
  clearBar(ui);  // the duplicate check's bar
  return added;
}

const TagEntry* highlighted(const View& view) {
  const int bar = view.list.bar();
  if (bar < 0 || bar >= static_cast<int>(view.entries.size())) return nullptr;
  const TagEntry& e = view.entries[static_cast<size_t>(bar)];
  return e.position ? &e : nullptr;
}

void showEntry(Session& s, size_t index, TagEntry entry) {
  const int bar = s.view.list.bar();
  setEntry(s.view, s.state, index, std::move(entry));
  s.view.list.place(bar);
  drawEntries(s.state.ui, s.view);
}

// The file no longer holds the line the page shows (the file was changed
// behind the manager's back): nothing is changed, and the page is read again.
After notThere(Session& s) {
  textui::beep(s.state.ui);
  textui::message(s.state.ui, kNotThere, textui::MessageMode::pressAnyKey(), true);
  return readPageAgain(s, nullptr) ? After::Stay : After::StartOver;
}

// What a change that failed comes to: a line no longer where the page has
// it and a disk without room for the new copy leave the file as it was and
// the manager open; any other failure is a run-time error.
After failed(Session& s, int error, const RewriteReport& report) {
  if (error == kTagLineNotThere) return notThere(s);
  if (!noRoomForCopy(error)) runtimeError(s.state, error);
  const uint64_t kb = std::max<uint64_t>(1, (report.copyBytes + 1023) / 1024);
  textui::beep(s.state.ui);
  textui::message(s.state.ui,
                  "No room on the disk for the changed tag file.|The change needs " + std::to_string(kb) +
                      " KB free beside it.|The tag file is left as it was.",
                  textui::MessageMode::pressAnyKey(), true);
  return After::Stay;
}

}  // namespace

void readTopPage(Session& s) {
  auto first = readFirstPage(s.view.tagFile);
  if (!first) return;
  s.view.restStart = first->more ? first->restPosition : 1;
  setEntries(s.view, s.state, std::move(first->entries), PageKind::Top);
}

bool readPageAgain(Session& s, const EditedLine* edited) {
  View& v = s.view;
  auto first = readFirstPage(v.tagFile);
  if (!first) return false;
  v.restStart = first->more ? first->restPosition : 1;
  v.fileLength = platform::fileSize(v.tagFile).value_or(0);
  switch (v.kind) {
    case PageKind::Loaded: {
      auto page = loadTagPage(v.tagFile, v.pageStart);
      if (!page) return false;
      v.next = page->next;
      setEntries(v, s.state, std::move(page->entries), PageKind::Loaded);
      break;
    }
    case PageKind::Top:
      setEntries(v, s.state, std::move(first->entries), PageKind::Top);
      v.next = v.restStart;
      break;
    case PageKind::Random:
    case PageKind::Found: {
      // No position to read such a page from: its lines stay, each where
      // the edit moved it.
      if (!edited) return false;
      for (size_t i = 0; i < v.entries.size(); ++i) {
        if (i == edited->index) {
          setEntry(v, s.state, i, edited->entry);
        } else if (v.entries[i].position > edited->removed.at) {
          v.entries[i].position -= edited->removed.bytes;
        }
      }
      break;
    }
  }
  drawEntries(s.state.ui, v);
  return true;
}

After addLine(Session& s) {
  textui::Ui& ui = s.state.ui;
  const TagEntry old = fileEntry(s.view, 0);
  FieldScreen screen;
  screen.keys = kAddKeys;
  screen.otherKeys = FieldAction::Take;
  screen.shadedUntilFirstKey = true;
  screen.draw = [&s](textui::Ui& u) {
    s.view.list.draw(u, false);
    textui::fillRect(u, textui::Rect{kQuotedRow, 7, kQuotedRow, 75}, 0xB1, highlight(s.view));
    textui::printAt(u, kQuotedRow, 6, "\x1A", kText);
    textui::fillRect(u, textui::Rect{kFirstEntryRow, kEntryLeft, kFirstEntryRow, kEntryRight}, ' ', kText);
    textui::setCursor(u, kQuotedRow, kQuotedCol);
    textui::showCursor(u, true, 4, 7);
  };
  std::string text;
  if (runField(s, text, screen).action == FieldAction::Drop) text.clear();
  if (platform::isBlank(text)) {
    redrawQuotedRow(s);
    drawEntries(ui, s.view);
    return After::Stay;
  }
  textui::printAt(ui, kFirstEntryRow, kEntryLeft, (" " + text.substr(0, kEntryWidth)), kText);
  const auto added = checkAdd(s, text);
  if (s.view.restStart != 1 || !added) showEntry(s, 0, added ? *added : old);
  s.view.list.place(0, 0);
  drawEntries(ui, s.view);
  return After::Stay;
}

After stealLine(Session& s) {
  textui::Ui& ui = s.state.ui;
  std::string& quoted = s.state.message.quotedTag;
  const auto& lines = s.state.lines;
  const size_t count = lines.size();
  std::string text;
  if (s.memory.stealIndex == 0 || s.memory.stealIndex > count) {
    text = quoted.empty() ? std::string(kStealHelp) : quoted;
    s.memory.stealIndex = count;
  } else {
    text = lines[s.memory.stealIndex - 1].text;
  }
  const Colours title = s.view.colourScheme ? Colours{4, 15} : Colours{15, 0};
  FieldScreen screen;
  screen.keys = kStealKeys;
  screen.draw = [title](textui::Ui& u) {
    textui::drawLegends(u, FieldKeys(kStealKeys), textui::LegendColours{title, title, title});
    textui::printAt(u, kQuotedRow, 6, "\x1A", kText);
  };
  screen.browse = [&](FieldAction action) {
    if (count == 0) return;
    size_t& at = s.memory.stealIndex;
    if (action == FieldAction::Previous) {
      at = at <= 1 ? count : at - 1;
    } else {
      at = at >= count ? 1 : at + 1;
    }
    text = lines[at - 1].text;
  };
  const FieldEnd end = runField(s, text, screen);
  textui::printAt(ui, kQuotedRow, 6, " ", kText);
  if (!platform::isBlank(text) && end.action == FieldAction::Take && answeredYes(ask(s, "Add this tag line ? Y/n"))) {
    checkAdd(s, text);
    quoted.clear();
    s.view.list.place(0, 0);
  }
  redrawTop(s);
  drawLegend(ui, s.state, s.view);
  drawEntries(ui, s.view);
  return After::Stay;
}

After editLine(Session& s) {
  textui::Ui& ui = s.state.ui;
  const TagEntry* current = highlighted(s.view);
  if (!current) {
    textui::beep(ui);
    return After::Stay;
  }
  const TagEntry entry = *current;
  const size_t index = static_cast<size_t>(s.view.list.bar());
  if (entry.length > kEditLimit) {
    const GeneralSettings& g = s.state.settings.general;
    const int k = ask(s, "Sorry, this tagline is too long to edit here.|Do you want to start the editor?         [Y/n]||Editor : " +
                             g.editorForOtherFiles + "|File   : " + s.view.tagFile + "|Param  : " + g.editorForOtherFilesParam);
    if (!answeredYes(k)) return After::Stay;
    const std::string saved = s.state.shellCommand;
    s.state.shellCommand = g.editorForOtherFiles + " " + s.view.tagFile + " " + g.editorForOtherFilesParam;
    {
      textui::ScreenScope scope(ui);
      shell2Editor(s.state);
    }
    s.state.shellCommand = saved;
    textui::message(ui, "I have to restart now...", textui::MessageMode::seconds(3), true);
    return After::StartOver;
  }
  // The line as the file holds it, so that its macros stay macros.
  const TagEntry stored = fileEntry(s.view, index);
  if (!tagLineIsAt(s.view.tagFile, stored)) return notThere(s);
  std::string text = stored.text;
  FieldScreen screen;
  screen.keys = kEditKeys;
  screen.draw = [](textui::Ui& u) { textui::printAt(u, kQuotedRow, 6, "\x1A", kText); };
  const FieldEnd end = runField(s, text, screen);
  textui::printAt(ui, kQuotedRow, 6, " ", kText);
  redrawQuotedRow(s);
  if (end.action == FieldAction::Drop || platform::isBlank(text)) {
    drawEntries(ui, s.view);
    return After::Stay;
  }
  TagEntry changed = stored;
  changed.text = text;
  showEntry(s, index, changed);
  if (!answeredYes(ask(s, "Save changed tag line ? Y/n"))) {
    showEntry(s, index, stored);
    return After::Stay;
  }
  EditedLine edited{index, stored, {}};
  RewriteReport report;
  if (const int error = replaceTagLine(s.view.tagFile, edited.entry, text, s.state.env.fileOps, &report)) {
    showEntry(s, index, stored);
    return failed(s, error, report);
  }
  edited.removed = report.removed;
  // Every line after the old place moved: the page is read again.
  return readPageAgain(s, &edited) ? After::Stay : After::StartOver;
}

After deleteLine(Session& s) {
  const TagEntry* current = highlighted(s.view);
  if (!current) return After::Stay;
  const TagEntry stored = fileEntry(s.view, static_cast<size_t>(s.view.list.bar()));
  if (!answeredYes(ask(s, "Delete Tag. Are you sure? Y/n"))) return After::Stay;
  RewriteReport report;
  if (const int error = removeTagLine(s.view.tagFile, stored, s.state.env.fileOps, &report))
    return failed(s, error, report);
  return After::StartOver;
}

After moveLineUp(Session& s) {
  textui::Ui& ui = s.state.ui;
  const TagEntry* current = highlighted(s.view);
  if (!current) return After::Stay;
  const int k = ask(s, "Move Up to Top. Are you sure? Y/n");
  if (!answeredYes(k) && k != key::kMouseBase + 1) return After::Stay;
  const TagEntry stored = fileEntry(s.view, static_cast<size_t>(s.view.list.bar()));
  RewriteReport report;
  if (const int error = moveTagLineToTop(s.view.tagFile, stored, [&ui](int cells) { drawBar(ui, cells, '\xDE'); },
                                         s.state.env.fileOps, &report))
    return failed(s, error, report);
  textui::printAt(ui, kBarRow, kBarLeft + 1, "\xDE", kBright);
  readTopPage(s);
  s.view.next = s.view.restStart;
  drawEntries(ui, s.view);
  return After::Stay;
}

}  // namespace pyxlet::tag_manager
