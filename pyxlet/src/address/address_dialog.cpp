#include "pyxlet/address/address_dialog.hpp"

#include "platform/ascii.hpp"
#include "textui/boxes.hpp"
#include "textui/browse.hpp"
#include "textui/keys.hpp"

namespace pyxlet {

namespace {

namespace nd = names_dialog;

void drawDialog(textui::Ui& ui, std::string_view address) {
  const textui::ColourScheme& s = ui.scheme;
  const textui::Colours panel{s.panelText, s.panelBack};
  textui::drawBackground(ui);
  textui::bigBox(ui, nd::kPanel, s.panelBack);
  textui::printAt(ui, nd::kHintRow, nd::kHintCol, nd::kHint, panel);
  textui::entryBox(ui, nd::kAddressFrame, panel, nd::kAddressTitle);
  std::string shown(address.substr(0, nd::kNameLength));
  shown.resize(nd::kNameLength, ' ');
  textui::printAt(ui, nd::kAddressRow, nd::kFieldCol, shown, panel);
  textui::entryBox(ui, nd::kFirstFrame, panel, nd::kFirstTitle);
  textui::entryBox(ui, nd::kLastFrame, panel, nd::kLastTitle);
  textui::entryBox(ui, nd::kOkFrame, panel, nd::kOkTitle);
}

void viewOriginal(textui::Ui& ui, std::string_view originalMessage) {
  textui::BrowseView view;
  view.area = nd::kViewText;
  view.textAttr = nd::kViewAttr;
  view.titlePos = 0;
  if (textui::browseInFrame(ui, originalMessage, nd::kViewFrame, ui.scheme.panelBack, view) != 0) {
    textui::beep(ui);
    textui::message(ui, std::string(originalMessage) + " not found.", textui::MessageMode::pressAnyKey(), true);
  }
}

// One question: the editor again after every F3.
void ask(textui::Ui& ui, textui::LineEditRun& run, const textui::LineEditField& field, std::string& text,
         std::string_view originalMessage) {
  while (textui::lineEdit(ui, run, field, text) == textui::key::wait(textui::key::F3))
    viewOriginal(ui, originalMessage);
}

}  // namespace

AddresseeNames askInternetNames(textui::Ui& ui, textui::LineEditRun& run, std::string_view address,
                                std::string_view originalMessage) {
  const textui::SavedScreen under = textui::saveScreen(ui);
  drawDialog(ui, address);
  const textui::ColourScheme& s = ui.scheme;
  const textui::LineEditField firstField{nd::kFirstRow, nd::kFieldCol, nd::kNameLength, nd::kNameLength,
                                         s.panelText, s.panelBack, 0, false};
  textui::LineEditField lastField = firstField;
  lastField.row = nd::kLastRow;
  const textui::LineEditField okField{nd::kOkRow, nd::kOkCol, 1, 1, s.panelText, s.panelBack,
                                      textui::edit_option::kUpperCase, false};
  AddresseeNames names;
  for (;;) {
    ask(ui, run, firstField, names.first, originalMessage);
    ask(ui, run, lastField, names.last, originalMessage);
    std::string ok = "Y";
    ask(ui, run, okField, ok, originalMessage);
    if (ok == "Y") break;
  }
  auto trimRight = [](std::string& t) { t.erase(t.find_last_not_of(' ') + 1); };
  trimRight(names.first);
  trimRight(names.last);
  names.addressee = names.first + " " + names.last;
  textui::restoreScreen(ui, under);
  return names;
}

void printConsoleLine(textui::Ui& ui, std::string_view text) {
  textui::Screen& screen = ui.screen;
  int row = screen.cursor.row;
  if (row > screen.rows()) row = screen.rows();
  textui::printAt(ui, row, 1, text, ui.colours);
  int next = row + (static_cast<int>(text.size()) + textui::Screen::kCols - 1) / textui::Screen::kCols;
  if (text.empty()) next = row + 1;
  while (next > screen.rows()) {
    for (int r = 1; r < screen.rows(); ++r)
      for (int c = 1; c <= screen.cols(); ++c) screen.set(r, c, screen.at(r + 1, c));
    const textui::Attr blank = textui::attributeOf(ui.colours);
    for (int c = 1; c <= screen.cols(); ++c) screen.set(screen.rows(), c, {' ', blank});
    --next;
  }
  textui::setCursor(ui, next, 1);
  textui::present(ui);
}

}  // namespace pyxlet
