#pragma once
// A configurator form on the dialog loop: its page, one field at a time, and
// a key table that says what a key ending the field does (and draws the
// keys' legends). A resize paints the page and the field as it stands.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pyxconf/conf_screen.hpp"
#include "pyxconf/state.hpp"
#include "textui/key_table.hpp"
#include "textui/line_edit.hpp"

namespace pyxconf {

// What a key that ends a field asks of the form.
enum class FieldAction { Accept, Quit, Save, Previous };

using FormKeys = textui::KeyTable<FieldAction>;

// The keys of a field that is the only one of its screen: Esc leads to the
// quit question, every other ending key (Enter, Up, Down, F10, F1 and a Y/N
// field's own end) gives the answer.
FormKeys answerKeys();

struct FormField {
  int row = 0, col = 0, width = 1;
  int options = 0;  // textui::edit_option bits
  textui::Colours colours = kFieldColours;
};

// A field that ended: what its key asks for, the key, and the text as the
// field gives it back.
struct FieldEnd {
  FieldAction action = FieldAction::Accept;
  int key = 0;
  std::string text;
};

class Form {
 public:
  // What the form does after a field ended.
  enum class Next {
    Field,    // begins the next field on the page as it stands
    Repaint,  // paints the page again, then begins the next field
    Done,     // the form is left
  };

  struct Parts {
    std::function<void()> paint;  // the whole page without the field
    std::function<void()> begin;  // starts the next field: calls edit()
    std::function<Next(const FieldEnd&)> ended;
  };

  Form(ConfState& state, FormKeys keys);
  ~Form();

  // From begin: the field edited next, with its text (the colours under
  // the field's place are taken now).
  void edit(const FormField& field, std::string_view text);

  // Paints the page and begins the first field; runs until ended() says Done.
  void run(const Parts& parts);

 private:
  ConfState& state_;
  FormKeys keys_;
  std::unique_ptr<textui::FieldEdit> field_;
};

}  // namespace pyxconf
