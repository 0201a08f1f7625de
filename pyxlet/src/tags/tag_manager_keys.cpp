/*
 * Binds the keys of the manager's screen to actions and, for most of them, to a legend text and
 * the screen cell it stands in. One function builds the table at compile time, once for each
 * wording of the S legend, and the caller's flag picks one of the two. Both hold the same keys and
 * actions, so the choice changes only what is drawn.
 */
#include <array>

#include "pyxlet/tags/tag_manager.hpp"
#include "textui/keys.hpp"

namespace pyxlet {
namespace {

namespace key = textui::key;
using A = TagAction;
using textui::Rect;
constexpr int w(key::Scan s) { return key::wait(s); }

// The five 14-column cells of a legend row.
constexpr Rect cell(int row, int index) { return Rect{row, 6 + 14 * index, row, 19 + 14 * index}; }

using Keys = std::array<textui::KeyBinding<A>, 27>;

// Twenty bindings fill rows 20 to 23, five cells to a row; the last seven have an empty legend.
// Another binding needs the count in Keys raised too, or the list no longer compiles. As an
// example, cell(20, 1) spans columns 20 to 33 and its text starts at column 22.
constexpr Keys makeKeys(std::string_view stealText) {
  return Keys{{
      {{w(key::F1)}, A::Help, {" ~[F1]~-Help", 20, 7, cell(20, 0)}},
      {{'F', 'f'}, A::Find, {"F-~F~ind", 20, 22, cell(20, 1)}},
      {{'L', 'l'}, A::Load, {"L-~L~oad", 20, 36, cell(20, 2)}},
      {{w(key::Ins)}, A::Add, {"~Ins~-Add", 20, 50, cell(20, 3)}},
      {{'S', 's'}, A::Steal, {stealText, 20, 64, cell(20, 4)}},
      {{w(key::F2)}, A::Sort, {" ~[F2]~-Sort", 21, 7, cell(21, 0)}},
      {{'T', 't'}, A::TopTen, {"T-~T~op 10", 21, 22, cell(21, 1)}},
      {{'E', 'e'}, A::Edit, {"E-~E~dit", 21, 36, cell(21, 2)}},
      {{w(key::Del)}, A::Delete, {"~Del~-Delete", 21, 50, cell(21, 3)}},
      {{'V', 'v'}, A::View, {"V-~V~iew .MSG", 21, 64, cell(21, 4)}},
      {{w(key::F3)}, A::Log, {" ~[F3]~-Log", 22, 7, cell(22, 0)}},
      {{'U', 'u'}, A::MoveUp, {"U-Move ~U~p", 22, 22, cell(22, 1)}},
      {{'C', 'c'}, A::Cancel, {"C-~C~ancel", 22, 36, cell(22, 2)}},
      {{key::Esc}, A::None, {"~Esc~-None", 22, 50, cell(22, 3)}},
      {{'G', 'g'}, A::Signature, {"G-si~G~nature", 22, 64, cell(22, 4)}},
      {{w(key::Home)}, A::First, {"~Home~-First", 23, 8, cell(23, 0)}},
      {{w(key::Left)}, A::Previous, {"~\x11~-Prev.10", 23, 22, cell(23, 1)}},
      {{w(key::Right)}, A::Next, {"~\x10~-Next 10", 23, 36, cell(23, 2)}},
      {{w(key::End)}, A::Last, {"~End~-Last", 23, 50, cell(23, 3)}},
      {{key::Tab}, A::Random, {"~TAB~-Random", 23, 62, cell(23, 4)}},
      {{w(key::F4)}, A::Shell, {}},
      {{w(key::F10)}, A::Credits, {}},
      {{key::Enter}, A::Choose, {}},
      {{w(key::Up)}, A::Bar, {}},
      {{w(key::Down)}, A::Bar, {}},
      {{w(key::PgUp)}, A::Bar, {}},
      {{w(key::PgDn)}, A::Bar, {}},
  }};
}

constexpr Keys kKeys = makeKeys("S-~S~teal");
// The blank at the end makes this text as long as the Steal one.
constexpr Keys kShowKeys = makeKeys("S-~S~how ");

}  // namespace

textui::KeyTable<TagAction> tagManagerKeys(bool showSteal) {
  return showSteal ? textui::KeyTable<TagAction>(kKeys) : textui::KeyTable<TagAction>(kShowKeys);
}

}  // namespace pyxlet
