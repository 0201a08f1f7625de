// The form's loop: the dialog loop, with the field taking the keys.
#include "pyxconf/form.hpp"

#include <array>

#include "textui/dialog.hpp"
#include "textui/keys.hpp"

namespace pyxconf {

namespace {

// Esc is the one bound key here; another key that ends a field reaches the page without an action
// of its own.
constexpr std::array<textui::KeyBinding<FieldAction>, 1> kAnswerKeys{{{{textui::key::Esc}, FieldAction::Quit}}};

// Legends stand in the boxes of the page.
constexpr textui::LegendColours kLegendColours{kBoxText, kBoxText, kBoxText};

}  // namespace

FormKeys answerKeys() { return kAnswerKeys; }

Form::Form(ConfState& state, FormKeys keys) : state_(state), keys_(keys) {}

Form::~Form() = default;

void Form::edit(const FormField& f, std::string_view text) {
  // The old editor is destroyed before its successor is built; plain assignment would construct
  // the new one while the old one still existed.
  field_.reset();
  field_ = std::make_unique<textui::FieldEdit>(
      state_.ui, state_.edit, textui::LineEditField{f.row, f.col, f.width, f.width, f.colours.fg, f.colours.bg, f.options},
      text, textui::FieldKind::Form);
}

// parts.begin() has to call edit(), because both places that call it use field_ straight
// afterwards.
void Form::run(const Parts& parts) {
  textui::Dialog<std::monostate> d;
  d.draw = [&](textui::Ui& ui) {
    parts.paint();
    textui::drawLegends(ui, keys_, kLegendColours);
    // A redraw in the middle of typing keeps the editor and its text; begin() runs only when no
    // field exists, at the start or after a finished one was dropped.
    if (!field_) parts.begin();
    field_->draw();
  };
  d.onKey = [&](textui::Ui&, int key) {
    const std::optional<int> end = field_->key(key);
    if (!end) return textui::Outcome<std::monostate>::stay();
    FieldEnd ended;
    ended.key = *end;
    // The text must be taken before reset() destroys the editor that yields it.
    ended.text = field_->finish();
    field_.reset();
    if (const auto* binding = textui::findBinding(keys_, *end)) ended.action = binding->action;
    switch (parts.ended(ended)) {
      case Next::Done:
        return textui::Outcome<std::monostate>::leave();
      case Next::Repaint:
        return textui::Outcome<std::monostate>::redraw();
      case Next::Field:
        break;
    }
    parts.begin();
    field_->draw();
    return textui::Outcome<std::monostate>::stay();
  };
  textui::runDialog(state_.ui, d);
}

}  // namespace pyxconf
