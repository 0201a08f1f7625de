#pragma once
// The decoder's look-up tables, built once from the keyboard table.
#include <array>
#include <string_view>

#include "textui/input.hpp"

namespace textui::detail {

// Per ASCII byte: the key it types alone, and with Esc before it (Alt); 0 none.
struct TypedKeys {
  std::array<int, 128> plain{};
  std::array<int, 128> alt{};
};
const TypedKeys& typedKeys();

// The sequence with exactly these bytes (Esc included), or null.
const KeySequence* findSequence(std::string_view bytes);

}  // namespace textui::detail
