#pragma once
// Who an Internet addressee is: the host's address book QV.ADR first, then
// PYXLET.INT, else the user is asked and the answer is kept in PYXLET.INT.
#include <string>
#include <string_view>

#include "pyxlet/address/address_book.hpp"
#include "pyxlet/address/address_internet.hpp"
#include "textui/line_edit.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

struct LookupFiles {
  std::string book = "QV.ADR";             // current directory
  std::string internetBook;                // PYXLET.INT in the program directory
  std::string originalMessage = "PYXLET.ORG";
};

struct LookupOutcome {
  AddresseeNames names;
  int error = 0;  // errno of a file failure (the names are then empty)
};

// address: the "~TO" value (trailing spaces are removed here). Prints
// "Searching in address book..." when QV.ADR exists.
LookupOutcome lookUpAddressee(textui::Ui& ui, textui::LineEditRun& run, const LookupFiles& files,
                              std::string_view address, const ConsoleLine& console);

}  // namespace pyxlet
