/*
 * Finds an addressee's names by trying the address book, then the file of Internet names, and at
 * last asking the user, whose answer is appended to that file. The first hit ends the search.
 */
#include "pyxlet/address/address_lookup.hpp"

#include "platform/files.hpp"
#include "platform/text.hpp"
#include "pyxlet/address/address_dialog.hpp"

namespace pyxlet {

LookupOutcome lookUpAddressee(textui::Ui& ui, textui::LineEditRun& run, const LookupFiles& files,
                              std::string_view address, const ConsoleLine& console) {
  address = platform::trimRight(address);
  LookupOutcome out;
  if (platform::isFile(files.book)) {
    if (console) console("Searching in address book...");
    if (auto names = lookUpInBook(files.book, address, out.error)) {
      out.names = std::move(*names);
      return out;
    }
    // Only a plain miss goes on; after an error the user is not asked.
    if (out.error != 0) return out;
  }
  if (auto names = lookUpInInternetBook(files.internetBook, address, out.error)) {
    out.names = std::move(*names);
    return out;
  }
  if (out.error != 0) return out;
  out.names = askInternetNames(ui, run, address, files.originalMessage);
  out.error = appendInternetEntry(files.internetBook, address, out.names.first, out.names.last);
  return out;
}

}  // namespace pyxlet
