/*
 * Holds the reformat prompt's constant tables, built at compile time. One key table serves
 * keyboard, mouse and drawing: an item's row joins its key codes and action to its label and
 * button rectangle, so a key press, a click and the drawing code look up the same entry.
 */
#include <array>

#include "ask_ref_screen.hpp"
#include "textui/keys.hpp"

namespace pyxlet::askref {

namespace {

namespace key = textui::key;
using textui::Rect;

// Indexed by item number, so the rows must keep the order of Item.
constexpr std::array<ItemLook, kItems> kLooks = {{
    {"       Yes, (re)format this message.        ", 2},
    {"      No, don't (re)format this message.    ", 4},
    {"  Cancel this reply and stop. [Esc]-Key     ", 1},
    {"  Steal a tag line and return to message.   ", 5},
    {"  Unquote PGP and chain to Sigvar front-end.", 6},
    {"     Read the PYXLET Help. [F1]-Key         ", 3},
    {"     View the LOG file.    [F3]-Key         ", 9},
}};

// drawButtons() prints a new description over the old one without clearing the row; a shorter text
// would leave the old tail visible.
constexpr bool allDescriptionsFit() {
  for (const ItemLook& look : kLooks)
    if (look.description.size() != 44) return false;
  return true;
}
static_assert(allDescriptionsFit(), "every description fills the 44 cells of its line");

// Cancel, item 2, starts at column 6 + 20 = 26 and ends at 26 + 9 - 1 = 34.
constexpr Rect button(Item item) {
  const int left = buttonLeft(static_cast<int>(item));
  return Rect{kButtonTop, left, kButtonBottom, left + kButtonWidth - 1};
}

constexpr textui::KeyBinding<Binding> item(Item i, std::array<int, 4> keys, std::string_view label, int col) {
  return {keys, Binding{Action::Item, i}, textui::Legend{label, kLabelRow, col, button(i)}};
}

// Yes is a filler here: act() reads the item only for Action::Item.
constexpr textui::KeyBinding<Binding> move(Action a, std::array<int, 4> keys) {
  return {keys, Binding{a, Item::Yes}, textui::Legend{}};
}

constexpr std::array<textui::KeyBinding<Binding>, 16> kKeys = {{
    item(Item::Yes, {'Y', 'y'}, "Yes", 9),
    item(Item::No, {'N', 'n'}, "No", 20),
    item(Item::Cancel, {'C', 'c', key::Esc}, "Cancel", 28),
    item(Item::Steal, {'S', 's'}, "Steal", 38),
    item(Item::Pgp, {'P', 'p'}, "P.G.P.", 48),
    item(Item::Help, {'H', 'h', key::wait(key::F1)}, "Help", 59),
    item(Item::Log, {'L', 'l', key::wait(key::F3)}, "Log", 69),
    move(Action::Left, {key::wait(key::Left), key::wait(key::ShiftTab)}),
    move(Action::Right, {key::wait(key::Right), key::Tab}),
    move(Action::Activate, {key::Enter, ' '}),
    move(Action::View, {'V', 'v'}),
    move(Action::Shell, {key::wait(key::F4)}),
    move(Action::NextSection, {key::wait(key::Down)}),
    move(Action::PreviousSection, {key::wait(key::Up)}),
    move(Action::PageDown, {key::wait(key::PgDn)}),
    move(Action::PageUp, {key::wait(key::PgUp)}),
}};

}  // namespace

const std::array<ItemLook, kItems>& itemLooks() { return kLooks; }

textui::KeyTable<Binding> keys() { return kKeys; }

// Works only while the item rows come first in kKeys, in the order of Item.
const textui::KeyBinding<Binding>& itemBinding(Item i) { return kKeys[static_cast<size_t>(i)]; }

}  // namespace pyxlet::askref
