#pragma once
// The questions for an Internet addressee nobody knows yet: first and last
// name in line editors inside entry frames, an O.K. question that starts
// again from the first name unless answered "Y", and F3 in any of them
// showing the message as it was before processing.
#include <string>
#include <string_view>

#include "pyxlet/address/address_internet.hpp"
#include "textui/line_edit.hpp"
#include "textui/types.hpp"
#include "textui/ui.hpp"

namespace pyxlet {

namespace names_dialog {
inline constexpr textui::Rect kPanel{5, 9, 21, 70};
inline constexpr int kHintRow = 19, kHintCol = 31;
inline constexpr std::string_view kHint = "[F3]-View Message";
inline constexpr textui::Rect kAddressFrame{6, 13, 8, 66};
inline constexpr textui::Rect kFirstFrame{9, 13, 11, 66};
inline constexpr textui::Rect kLastFrame{12, 13, 14, 66};
inline constexpr textui::Rect kOkFrame{16, 35, 18, 45};
inline constexpr std::string_view kAddressTitle = "Internet Address";
inline constexpr std::string_view kFirstTitle = "First Name";
inline constexpr std::string_view kLastTitle = "Last Name";
inline constexpr std::string_view kOkTitle = "O.K.?";
inline constexpr int kFieldCol = 15, kAddressRow = 7, kFirstRow = 10, kLastRow = 13;
inline constexpr int kOkRow = 17, kOkCol = 40;
inline constexpr int kNameLength = 50;
// The message viewer of F3.
inline constexpr textui::Rect kViewFrame{1, 3, 25, 78};
inline constexpr textui::Rect kViewText{3, 6, 23, 75};
inline constexpr int kViewAttr = 112;
}  // namespace names_dialog

// Asks the names on the background; the screen under the dialog comes back
// afterwards. originalMessage is the unprocessed message (PYXLET.ORG).
AddresseeNames askInternetNames(textui::Ui& ui, textui::LineEditRun& run, std::string_view address,
                                std::string_view originalMessage);

// A console line as a DOS program printed one: at the cursor's row from
// column 1 in the current colours, the cursor then at the start of the next
// row, the screen moving up one row below the last.
void printConsoleLine(textui::Ui& ui, std::string_view text);

}  // namespace pyxlet
