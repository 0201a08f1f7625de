#pragma once
// The screen a configurator dialog stands on, taken when the dialog opens,
// so that a resize paints it again under the dialog. Every page stands in
// the 80 x 25 frame: the rows a grown terminal adds take the page's
// background.
#include "pyxconf/state.hpp"
#include "textui/ui.hpp"

namespace pyxconf {

class Backdrop {
 public:
  explicit Backdrop(ConfState& state);
  void paint() const;

 private:
  ConfState& state_;
  textui::SavedScreen saved_;
  int rows_;
};

}  // namespace pyxconf
