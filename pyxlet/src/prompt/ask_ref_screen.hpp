#pragma once
// The reformat prompt's fixed layout and key table, and the screen object
// that the drawing, key and mouse files share.
#include <array>
#include <string_view>

#include "pyxlet/prompt/ask_ref.hpp"
#include "textui/dialog.hpp"
#include "textui/key_table.hpp"
#include "textui/pick_list.hpp"

namespace pyxlet::askref {

// The seven menu items, left to right; also the order of Left and Right.
enum class Item { Yes, No, Cancel, Steal, Pgp, Help, Log };
inline constexpr int kItems = 7;

// What the key table does not say of an item: its label and button come
// from the item's binding (legend text, row, column and mouse cell).
struct ItemLook {
  std::string_view description;  // 44 characters, shown on row 7 from column 19
  int litBackground;             // of the label row's cells while highlighted, in colour
};
const std::array<ItemLook, kItems>& itemLooks();

inline constexpr int kButtonTop = 4, kButtonBottom = 6, kButtonWidth = 9;
inline constexpr int kLabelRow = 5, kDescriptionRow = 7, kDescriptionCol = 19;
constexpr int buttonLeft(int item) { return 6 + 10 * item; }

inline constexpr textui::Rect kMenuPanel{2, 2, 9, 79};
inline constexpr textui::Rect kStatusPanel{10, 2, 25, 58};
inline constexpr textui::Rect kListPanel{10, 60, 25, 79};
inline constexpr textui::Rect kListWindow{12, 63, 23, 76};
inline constexpr textui::Rect kMouseArea{5, 7, 24, 76};
inline constexpr int kLabelCol = 6, kValueCol = 19, kAttentionRow = 12;

// What a key of the prompt does.
enum class Action {
  Item,  // the binding's item
  Left, Right, Activate, View, Shell, NextSection, PreviousSection, PageDown, PageUp,
};

struct Binding {
  Action action = Action::Item;
  Item item = Item::Yes;
  bool operator==(const Binding&) const = default;
};

// Every key of the prompt; the seven item rows carry the buttons' mouse cells.
textui::KeyTable<Binding> keys();
// The binding of an item, which holds its button.
const textui::KeyBinding<Binding>& itemBinding(Item item);

class Prompt {
 public:
  Prompt(textui::Ui& ui, const AskRefInput& input, const AskRefHooks& hooks);
  AskRefResult run();

  // Drawing (ask_ref_draw.cpp).
  void draw();
  void drawButtons();
  void drawStatus();
  void drawList();
  void paintAttention();
  void idle();

 private:
  using Outcome = textui::Outcome<AskRefChoice>;
  Outcome onKey(int code);
  Outcome act(const Binding& binding);
  Outcome activate(Item item);
  Outcome click();
  Outcome listMoved(textui::PickOutcome outcome);
  void showFile(const std::string& name);
  void highlight(Item item);
  Item openingItem() const;  // Yes when REFORMAT= is YES for the section, else No
  Outcome reopen();
  int buttonUnderPointer();  // the item's number, or -1
  const Section& section() const { return input_.sections[static_cast<size_t>(list_.bar())]; }

  textui::Ui& ui_;
  const AskRefInput& input_;
  const AskRefHooks& hooks_;
  bool colour_;
  Item highlighted_ = Item::No;
  textui::PickList list_;
  int hovered_ = -1;  // the button under the pointer at the last poll or draw
};

}  // namespace pyxlet::askref
