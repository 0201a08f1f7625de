/*
 * Asks for an addressee's first and last name in three questions on one panel, and prints text at
 * the console cursor. The dialog's two callbacks work in turn: drawing makes an edit field for the
 * question being asked, and a key goes to that field until its edit ends. The answer is then
 * stored and the field dropped, so the next drawing makes the field of the next question. A key
 * may therefore come only after a drawing.
 */
#include "pyxlet/address/address_dialog.hpp"

#include <optional>
#include <string>

#include "platform/text.hpp"
#include "textui/boxes.hpp"
#include "textui/browse.hpp"
#include "textui/dialog.hpp"
#include "textui/key_table.hpp"
#include "textui/keys.hpp"

namespace pyxlet {

namespace {

namespace nd = names_dialog;

enum class NamesAction { ViewOriginal };

// The keys of the dialog besides its fields' own: F3 ends any question, and
// the question is asked again after the view.
constexpr textui::KeyBinding<NamesAction> kNamesKeys[] = {
    {{textui::key::wait(textui::key::F3)}, NamesAction::ViewOriginal, {nd::kHint, nd::kHintRow, nd::kHintCol}},
};

void drawDialog(textui::Ui& ui, std::string_view address) {
  const textui::ColourScheme& s = ui.scheme;
  const textui::Colours panel{s.panelText, s.panelBack};
  textui::drawBackground(ui);
  textui::bigBox(ui, nd::kPanel, s.panelBack);
  textui::drawLegends<NamesAction>(ui, kNamesKeys, {panel, panel, panel});
  textui::entryBox(ui, nd::kAddressFrame, panel, nd::kAddressTitle);
  // Cut and padded to exactly kNameLength characters, so that a long address stays within its
  // frame.
  std::string shown(address.substr(0, nd::kNameLength));
  shown.resize(nd::kNameLength, ' ');
  textui::printAt(ui, nd::kAddressRow, nd::kFieldCol, shown, panel);
  textui::entryBox(ui, nd::kFirstFrame, panel, nd::kFirstTitle);
  textui::entryBox(ui, nd::kLastFrame, panel, nd::kLastTitle);
  textui::entryBox(ui, nd::kOkFrame, panel, nd::kOkTitle);
}

// originalMessage names the file to show. When it cannot be browsed, the user gets a beep and a
// message, and the dialog goes on.
void viewOriginal(textui::Ui& ui, std::string_view originalMessage) {
  textui::BrowseView view;
  view.area = nd::kViewText;
  view.textAttr = nd::kViewAttr;
  view.titlePos = 0;
  if (!textui::browseInFrame(ui, originalMessage, nd::kViewFrame, ui.scheme.panelBack, view)) {
    textui::beep(ui);
    textui::message(ui, std::string(originalMessage) + " not found.", textui::MessageMode::pressAnyKey(), true);
  }
}

// The three questions on one dialog: each field is driven by the dialog's
// keys, and the dialog paints the panel with every answer as it stands.
class NamesDialog {
 public:
  // Only references and views are kept, so the caller's screen, edit state and strings must
  // outlive this object.
  NamesDialog(textui::Ui& ui, textui::LineEditRun& run, std::string_view address,
              std::string_view originalMessage)
      : ui_(ui), run_(run), address_(address), originalMessage_(originalMessage) {}

  // Both callbacks hold this, so the NamesDialog must stay where it is until runDialog has
  // returned.
  textui::Dialog<AddresseeNames> dialog() {
    textui::Dialog<AddresseeNames> d;
    d.draw = [this](textui::Ui& u) { draw(u); };
    d.onKey = [this](textui::Ui&, int k) { return onKey(k); };
    return d;
  }

 private:
  enum class Question { First, Last, Ok };

  // O.K. takes one character with the upper-case option, because onKey compares the answer with a
  // capital "Y".
  textui::LineEditField fieldOf(Question q) const {
    const textui::ColourScheme& s = ui_.scheme;
    if (q == Question::Ok)
      return {nd::kOkRow, nd::kOkCol, 1, 1, s.panelText, s.panelBack, textui::edit_option::kUpperCase, false};
    return {q == Question::First ? nd::kFirstRow : nd::kLastRow, nd::kFieldCol, nd::kNameLength,
            nd::kNameLength, s.panelText, s.panelBack, 0, false};
  }

  // A reference, because onKey stores the finished edit through it and draw starts the field from
  // it.
  std::string& answerOf(Question q) {
    return q == Question::First ? names_.first : q == Question::Last ? names_.last : ok_;
  }

  // An answer shown in its field as the finished edit leaves it.
  void showAnswer(textui::Ui& u, Question q) {
    const textui::LineEditField f = fieldOf(q);
    std::string shown = answerOf(q).substr(0, static_cast<size_t>(f.width));
    shown.resize(static_cast<size_t>(f.width), ' ');
    textui::printAt(u, f.row, f.col, shown, {f.fg, f.bg});
  }

  void draw(textui::Ui& u) {
    drawDialog(u, address_);
    for (Question q : {Question::First, Question::Last, Question::Ok})
      if (q != asked_) showAnswer(u, q);
    // The field is made on the panel, whose colours its answer ends in.
    if (!field_) field_.emplace(u, run_, fieldOf(asked_), answerOf(asked_), textui::FieldKind::Prompt);
    field_->draw();
  }

  // O.K. is set to "Y" each time it is asked, whatever was answered before. The names are not
  // touched, so a second round starts from the earlier answers.
  void ask(Question q) {
    asked_ = q;
    if (q == Question::Ok) ok_.assign(1, 'Y');
  }

  // Every question is asked again after F3; O.K. answered "Y" ends the
  // dialog, any other answer starts again from the first name.
  textui::Outcome<AddresseeNames> onKey(int k) {
    const std::optional<int> end = field_->key(k);
    if (!end) return textui::Outcome<AddresseeNames>::stay();
    // The answer must be taken before the reset destroys the field. The empty field_ then tells
    // draw to make a new one.
    answerOf(asked_) = field_->finish();
    field_.reset();
    if (textui::findBinding<NamesAction>(kNamesKeys, *end)) {
      // asked_ does not change here, so the same question returns with the text typed so far.
      viewOriginal(ui_, originalMessage_);
    } else if (asked_ == Question::First) {
      ask(Question::Last);
    } else if (asked_ == Question::Last) {
      ask(Question::Ok);
    } else if (ok_ == "Y") {
      return textui::Outcome<AddresseeNames>::leave(names_);
    } else {
      ask(Question::First);
    }
    return textui::Outcome<AddresseeNames>::redraw();
  }

  textui::Ui& ui_;
  textui::LineEditRun& run_;
  const std::string_view address_;
  const std::string_view originalMessage_;
  AddresseeNames names_;
  std::string ok_;  // blank until O.K. is first asked
  Question asked_ = Question::First;
  // Empty before the first drawing and between two edits.
  std::optional<textui::FieldEdit> field_;
};

}  // namespace

AddresseeNames askInternetNames(textui::Ui& ui, textui::LineEditRun& run, std::string_view address,
                                std::string_view originalMessage) {
  const textui::ScreenScope scope(ui);
  NamesDialog names(ui, run, address, originalMessage);
  AddresseeNames result = textui::runDialog(ui, names.dialog());
  // Trimmed before joining, so that "Ann " and "Lee " give "Ann Lee". Two blank answers leave an
  // addressee of one space.
  platform::trimRightInPlace(result.first);
  platform::trimRightInPlace(result.last);
  result.addressee = result.first + " " + result.last;
  return result;
}

void printConsoleLine(textui::Ui& ui, std::string_view text) {
  textui::Screen& screen = ui.screen;
  int row = screen.cursor.row;
  if (row > screen.rows()) row = screen.rows();
  textui::printAt(ui, row, 1, text, ui.colours);
  // Rounds up to whole rows: if kCols is 80, 81 characters take (81 + 79) / 80 = 2 rows. An empty
  // text would give 0, so it is counted as one row below.
  int next = row + (static_cast<int>(text.size()) + textui::Screen::kCols - 1) / textui::Screen::kCols;
  if (text.empty()) next = row + 1;
  // Each pass scrolls by one row. On 25 rows a next of 27 takes two passes and ends at 25.
  while (next > screen.rows()) {
    // Goes from the top down, so that each row is copied upwards before it is overwritten.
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
