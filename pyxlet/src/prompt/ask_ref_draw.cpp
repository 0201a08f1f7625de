// What the reformat prompt shows: the menu with its buttons, the status
// panel of the current section and the section list.
#include <string>

#include "ask_ref_screen.hpp"
#include "platform/text.hpp"
#include "textui/boxes.hpp"
#include "textui/mouse.hpp"

namespace pyxlet::askref {

namespace {

constexpr int kPanelBack = 7;
constexpr textui::Colours kMenuText{0, kPanelBack};
constexpr int kLitLabel = 15;          // the highlighted label on its coloured cells
constexpr size_t kValueWidth = 37;
constexpr int kLogValueCol = 26;       // a blank after "Write to Log File··", which is longer than the others
constexpr std::string_view kDots = "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA";

std::string label(std::string_view word) {
  // Labels are 12 cells: the word and middle dots.
  return std::string(word) + std::string(kDots.substr(0, word.size() < 12 ? 12 - word.size() : 0));
}

std::string_view yesNo(bool on) { return on ? "Yes" : "No "; }

}  // namespace

// The whole prompt: as it opens, after Help and the shell, after a resize.
void Prompt::draw() {
  hovered_ = buttonUnderPointer();
  textui::showCursor(ui_, false);
  textui::drawBackground(ui_);
  for (const textui::Rect& panel : {kMenuPanel, kStatusPanel, kListPanel}) textui::bigBox(ui_, panel, kPanelBack);
  const std::string title = " Pyxlet v." + input_.version + " ";
  textui::printAt(ui_, kMenuPanel.top, 41 - static_cast<int>(title.size()) / 2, title, kMenuText);
  drawButtons();
  drawStatus();
  drawList();
  textui::mouseShow(ui_);
}

void Prompt::drawButtons() {
  for (int i = 0; i < kItems; ++i) {
    const textui::Legend& legend = itemBinding(static_cast<Item>(i)).legend;
    textui::bigBox(ui_, legend.cell, kPanelBack);
    textui::printAt(ui_, legend.row, legend.col, legend.text, kMenuText);
  }
  textui::fillRect(ui_, {kLabelRow, 5, kLabelRow, 75}, textui::kKeep, {textui::kKeep, kPanelBack});
  const int lit = static_cast<int>(highlighted_);
  const textui::Rect cell = itemBinding(highlighted_).legend.cell;
  const int background = colour_ ? itemLooks()[static_cast<size_t>(lit)].litBackground : 0;
  textui::fillRect(ui_, {kLabelRow, cell.left + 1, kLabelRow, cell.right - 1}, textui::kKeep,
                   {kLitLabel, background});
  textui::printAt(ui_, kDescriptionRow, kDescriptionCol, itemLooks()[static_cast<size_t>(lit)].description,
                  kMenuText);
}

void Prompt::drawStatus() {
  const Section& s = section();
  const textui::Colours text{ui_.scheme.panelText, kPanelBack};
  const textui::Colours dimmed{ui_.scheme.dimmedText, kPanelBack};
  auto row = [&](int r, std::string_view name, std::string_view value, bool dim = false) {
    textui::printAt(ui_, r, kLabelCol, label(name), text);
    textui::printAt(ui_, r, kValueCol, value, dim ? dimmed : text);
  };
  if (input_.pgp.any()) {
    row(kAttentionRow, "ATTENTION", pgpKindsText(input_.pgp));
  } else {
    row(kAttentionRow, "Call Sigvar", yesNo(s.callSigvar || s.sigvarMenu));
  }
  row(13, "Section", platform::fitted(s.name, kValueWidth));
  row(14, "Reformat", yesNo(s.reformat));
  row(15, "Ask before", yesNo(s.askBefore));
  row(16, "Add tag", yesNo(s.addTagLine));
  row(17, "Auto tag", yesNo(s.autoTag));
  row(18, "Tag file", fittedFileName(s.tagFile), !s.addTagLine);
  row(19, "Long dates", yesNo(s.longDates));
  row(20, "Dates file", fittedFileName(s.datesFile), !s.longDates);
  row(21, "Signature", yesNo(s.signature));
  row(22, "Sig. file", fittedFileName(s.sigFile), !s.signature);
  row(23, "High Ascii", yesNo(s.highAscii));
  textui::printAt(ui_, 24, kLabelCol, "Write to Log File\xFA\xFA", text);
  textui::printAt(ui_, 24, kLogValueCol, yesNo(s.log), text);
  if (input_.pgp.warns()) paintAttention();
}

void Prompt::drawList() { list_.draw(ui_, true); }

void Prompt::paintAttention() {
  const int seconds = ui_.term.clock().hundredths() / 100 % 60;
  const int fg = seconds % 2 == 1 ? 0 : 15;
  textui::printAt(ui_, kAttentionRow, kLabelCol, "ATTENTION", {fg, kPanelBack});
}

int Prompt::buttonUnderPointer() {
  int row = 0, col = 0;
  textui::mouseStatus(ui_, row, col);
  const auto* under = textui::bindingAt(keys(), row, col);
  return under ? static_cast<int>(under->action.item) : -1;
}

void Prompt::idle() {
  const int index = buttonUnderPointer();
  // Only a pointer that comes to rest on another button moves the
  // highlight, so that the keys can still move it away; one that already
  // rested there when the prompt was drawn leaves REFORMAT='s choice alone.
  if (index != hovered_) {
    hovered_ = index;
    if (index >= 0 && static_cast<Item>(index) != highlighted_) highlight(static_cast<Item>(index));
  }
  if (input_.pgp.warns()) paintAttention();
}

}  // namespace pyxlet::askref

namespace pyxlet {

std::string pgpKindsText(const PgpFound& pgp) {
  struct Kind {
    bool found;
    std::string_view name;
  };
  const Kind kinds[] = {{pgp.signature, "Signature"}, {pgp.message, "Message"}, {pgp.key, "Key Block"},
                        {pgp.collar, "Collar"}};
  std::string text;
  for (const Kind& k : kinds) {
    if (!k.found) continue;
    text += text.empty() ? "PGP " : "/";
    text += k.name;
  }
  return text;
}

std::string fittedFileName(std::string_view name) {
  std::string shown = name.size() >= 38 ? ".." + std::string(name.substr(name.size() - 35)) : std::string(name);
  shown.resize(37, ' ');
  return shown;
}

}  // namespace pyxlet
