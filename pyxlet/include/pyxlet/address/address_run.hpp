#pragma once
// The address books within a run: the sync and the automatic sort when the
// message is QV.MSG, the "/SORT" run mode, and the lookup of an Internet
// addressee for the message scan. File failures become the run's typed
// run-time error.
#include <string_view>

#include "pyxlet/run/run_state.hpp"

namespace pyxlet {

// PYXLET.INT's names into QV.ADR; true when QV.ADR was changed.
bool syncAddressBooks(RunState& state);
// SORTADDRESSBOOK=YES: sorts when the sync changed QV.ADR or its marker is set.
void autoSortAddressBook(RunState& state, bool syncChangedBook);
// The sort itself ("/SORT", and the automatic one).
void sortAddressBook(RunState& state);
// Sets the addressee and the names for an Internet address.
void lookUpInternetAddressee(RunState& state, std::string_view address, MessageData& data);

}  // namespace pyxlet
