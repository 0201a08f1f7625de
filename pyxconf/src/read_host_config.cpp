// The patcher on the screen and on the files.
#include "pyxconf/read_host_config.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/atomic_file.hpp"
#include "platform/lines.hpp"
#include "pyxconf/backdrop.hpp"
#include "pyxconf/conf_screen.hpp"
#include "pyxconf/form.hpp"
#include "pyxconf/information.hpp"
#include "pyxconf/quit.hpp"
#include "textui/dialog.hpp"
#include "textui/keys.hpp"
#include "textui/line_edit.hpp"
#include "textui/pick_list.hpp"

namespace pyxconf {

namespace {

// Passes the backup of QV.CFG line by line through HostConfigPatcher and writes the result as the
// new QV.CFG. HostConfigScreen is what the patcher is given to show templates, ask for names and
// report a press of Escape. readHostConfig owns both and the writer, and commits only when reading
// and writing have gone through without error. The patcher's values then go into state.host for
// the later steps.
constexpr textui::Rect kBox{8, 7, 21, 73};
constexpr int kListTop = 9, kListBottom = 20, kListLeft = 8, kListRight = 70;
constexpr int kNameCol = 26;  // where the bracketed name stands
constexpr size_t kShownName = 40;  // a longer name is cut in the list

std::string baseName(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

HostConfigScreen::HostConfigScreen(ConfState& state) : state_(state) {
  drawBox(state_, kBox);
  textui::printAt(state_.ui, 15, 35, "Reading QV.CFG...", kBoxText);
  textui::present(state_.ui);
}

// The row is padded to 18 characters, column 26 less column 8, so the brackets line up: for
// template 3, " Template  3" has 12 characters and gets 6 blanks.
std::string HostConfigScreen::listRow(int n, std::string_view name) {
  char number[16];
  std::snprintf(number, sizeof number, "%2d", n);
  std::string row = " Template " + std::string(number);
  row.resize(static_cast<size_t>(kNameCol - kListLeft), ' ');
  return row + "[" + std::string(name.substr(0, kShownName)) + "]";
}

void HostConfigScreen::drawList() {
  // The list grows upwards from its last row until the window is full, and
  // then scrolls up one row per template.
  const int count = static_cast<int>(rows_.size());
  // The window has 12 rows, 9 to 20. Three templates start at row 18; fifteen would start at row
  // 6, so the top stays at 9 and place gets 14 as the last entry and 3 as the first one shown.
  const int top = std::max(kListTop, kListBottom - count + 1);
  textui::PickList list({{top, kListLeft, kListBottom, kListRight}}, {kBoxText, kBoxText, kBoxText}, count);
  list.entryText = [this](int i) { return rows_[static_cast<size_t>(i)]; };
  list.place(count - 1, count - (kListBottom - top + 1));
  list.draw(state_.ui, false);
  textui::present(state_.ui);
}

void HostConfigScreen::notice(std::string_view text) { pyxconf::notice(state_, text); }

void HostConfigScreen::templateShown(int n, std::string_view name) {
  rows_.push_back(listRow(n, name));
  drawList();
}

void HostConfigScreen::templateRenamed(int n, std::string_view name) {
  // Template numbers start at 1 and row n - 1 is taken for template n, which holds as long as the
  // templates are shown in order from 1. A number outside the list changes nothing.
  if (n >= 1 && n <= static_cast<int>(rows_.size())) rows_[static_cast<size_t>(n - 1)] = listRow(n, name);
  drawList();
}

// Gives no value when the user leaves with the quit key, and otherwise the text as typed, which
// may be empty. Judging the name is left to the caller, as is any question about quitting.
std::optional<std::string> HostConfigScreen::askTemplateName(int n) {
  textui::Ui& ui = state_.ui;
  const textui::ScreenScope scope(ui);
  const Backdrop below(state_);
  std::optional<std::string> name;
  Form field(state_, answerKeys());
  field.run({
      [&] {
        below.paint();
        drawBox(state_, {9, 8, 15, 72});
        textui::printAt(ui, 11, 27, "Enter a name for Template : " + std::to_string(n), kBoxText);
      },
      [&] { field.edit({13, 32, 16, textui::edit_option::kUpperCase}, ""); },
      [&](const FieldEnd& end) {
        if (end.action != FieldAction::Quit) name = end.text;
        return Form::Next::Done;
      },
  });
  return name;
}

void HostConfigScreen::nameRefused() { textui::beep(state_.ui); }

// Returns when the user declines; a confirmed quit throws through the patcher and readHostConfig,
// so the new file is not committed.
void HostConfigScreen::escapePressed() { quitConfig(state_); }

void readHostConfig(ConfState& state) {
  HostConfigScreen screen(state);
  HostConfigPatcher patcher({state.pyxletDir, baseName(state.pyxletPath)}, screen);
  // Reads the backup and not QV.CFG itself, which is the file being replaced.
  platform::Result<platform::LineReader> in = platform::LineReader::open(state.cfgBackup);
  if (!in) abandonConfig(state, "Cannot read " + state.cfgBackup + "|" + errnoText(in.error()));
  platform::AtomicWriter out(state.qvCfgPath, state.fileOps);
  std::string end;
  while (std::optional<std::string> line = in->next()) {
    // The file keeps the line ends it had (CR LF when none was seen).
    if (end.empty()) end = in->firstEnd() == platform::LineEnd::None ? "\r\n" : std::string(platform::lineEndText(in->firstEnd()));
    // One line can become several, and each of them gets the file's line end.
    for (const std::string& written : patcher.patchLine(std::move(*line)))
      if (!out.write(written) || !out.write(end)) break;
    // The break above leaves only the inner loop; this one stops the reading after a failed write.
    if (!out.ok()) break;
  }
  // The loop ends in the same way at the end of the file and on a read error. Without this test a
  // file cut short would be committed as complete.
  if (in->failed()) abandonConfig(state, "Cannot read " + state.cfgBackup + "|" + errnoText(EIO));
  if (!out.ok()) abandonConfig(state, "Cannot write " + state.qvCfgPath + "|" + errnoText(out.error()));
  patcher.finish();
  if (!out.commit()) abandonConfig(state, "Cannot write " + state.qvCfgPath + "|" + errnoText(out.error()));
  state.host = patcher.values();

  InformationPage read;
  read.onFrame = false;
  read.lines = {{22, 8, "All data in your QV.CFG have been read.", kPageText},
                {23, 8, "Press any key to start the configuration of Pyxlet...", kPageText}};
  read.dropTypedKeys = true;
  showInformation(state, read);
}

}  // namespace pyxconf
