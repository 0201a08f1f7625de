/*
 * Binds key codes to help actions in one constant table and hands it out through helpKeys. The
 * same entries serve key lookup, the legends of the key bar and mouse hits on it, so a change here
 * affects all three. Entries without a legend add keys but no text to the bar.
 */
#include <array>

#include "pyxlet/help/help_view.hpp"
#include "textui/keys.hpp"

namespace pyxlet {

namespace {

namespace key = textui::key;
using A = HelpAction;
using textui::Rect;

// Shared by legends and mouse cells, so both stay on one row. "[P]-Print Topic" has 15 characters,
// hence its cell runs from 7 to 21.
constexpr int kBar = kHelpKeyBarRow;

// The key bar reads "[P]-Print Topic  [PgUp-PgDn]-Browse [Home]-Main
// [Cursor Keys]-Select" from column 7.
constexpr std::array<textui::KeyBinding<A>, 9> kKeys = {{
    {.keys = {'P', 'p'},
     .action = A::Print,
     .legend = {"[P]-Print Topic", kBar, 7, Rect{kBar, 7, kBar, 21}}},
    {.keys = {key::wait(key::PgDn)},
     .action = A::NextPage,
     .legend = {"[PgUp-PgDn]-Browse", kBar, 24}},
    {.keys = {key::wait(key::PgUp)}, .action = A::StepBack},
    {.keys = {key::wait(key::Home)},
     .action = A::Home,
     .legend = {"[Home]-Main", kBar, 43, Rect{kBar, 43, kBar, 53}}},
    {.keys = {key::Tab, key::wait(key::Right), key::wait(key::Down)},
     .action = A::NextLink,
     .legend = {"[Cursor Keys]-Select", kBar, 55}},
    {.keys = {key::wait(key::ShiftTab), key::wait(key::Left), key::wait(key::Up)},
     .action = A::PreviousLink},
    {.keys = {key::wait(key::End)}, .action = A::LastLink},
    {.keys = {key::Enter}, .action = A::Follow},
    {.keys = {key::Esc, key::kMouseBase + 2}, .action = A::Leave},
}};

}  // namespace

textui::KeyTable<HelpAction> helpKeys() { return kKeys; }

}  // namespace pyxlet
